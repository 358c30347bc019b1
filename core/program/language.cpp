/*
 * Picks the manual's language from the locale variables or the command line and maps it to a
 * manual file path, with English as the fallback.
 */
#include "core/program/language.h"

#include <cstdlib>

std::string EnvironmentLanguage(const std::string &lcAll, const std::string &lcMessages,
                                const std::string &lang)
{
    // An empty variable counts as unset; all three empty give an empty id, and "C" gives "C".
    const std::string &id = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    return id.substr(0, 2);
}

std::string EnvironmentLanguage()
{
    auto env = [](const char *name) {
        const char *v = std::getenv(name);
        return std::string(v ? v : "");
    };
    return EnvironmentLanguage(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

std::string ManualLanguage(const std::string &environmentLanguage, const std::vector<std::string> &args)
{
    if (args.size() == 1 && args[0].find("--lang") != std::string::npos)
        return args[0].size() > 7 ? args[0].substr(7, 2) : std::string();
    if (args.size() == 2 && args[0].find("-l") != std::string::npos)
        return args[1];
    return environmentLanguage;
}

std::string ManualPath(const std::string &docDir, const std::string &language,
                       const std::function<bool(const std::string &)> &fileExists)
{
    const std::string chosen = docDir + "Manual-" + language + ".txt";
    // A null fileExists counts as false, so the English manual is chosen.
    if (fileExists && fileExists(chosen))
        return chosen;
    return docDir + "Manual-en.txt";
}
