#pragma once
// The language of the manual: the environment's, unless the command line names
// one with "--lang=xx", "--lang xx" or "-l xx".
#include <functional>
#include <string>
#include <vector>

// The program's arguments without the program name, as given (before the GUI
// library takes its own options out); set by the main block.
inline std::vector<std::string> ProgramArguments;

// The first two characters of the first of LC_ALL, LC_MESSAGES and LANG that is set.
std::string EnvironmentLanguage(const std::string &lcAll, const std::string &lcMessages,
                                const std::string &lang);
std::string EnvironmentLanguage();   // from the process environment

// One argument containing "--lang": its 8th and 9th characters; two arguments
// whose first contains "-l": the whole second one; otherwise the environment's.
std::string ManualLanguage(const std::string &environmentLanguage, const std::vector<std::string> &args);

// docDir + "Manual-" + language + ".txt" when that file exists, else docDir + "Manual-en.txt".
std::string ManualPath(const std::string &docDir, const std::string &language,
                       const std::function<bool(const std::string &)> &fileExists);
