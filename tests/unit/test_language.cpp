// The manual's language from the environment and the command line, and the file it picks.
#include <gtest/gtest.h>
#include <set>

#include "core/program/language.h"

TEST(ManualLanguage, EnvironmentGivesTheFirstTwoCharactersOfTheFirstVariableSet)
{
    EXPECT_EQ(EnvironmentLanguage("", "", ""), "");
    EXPECT_EQ(EnvironmentLanguage("", "", "de_DE.UTF-8"), "de");
    EXPECT_EQ(EnvironmentLanguage("", "it_IT", "de_DE.UTF-8"), "it");
    EXPECT_EQ(EnvironmentLanguage("fr_FR", "it_IT", "de_DE"), "fr");
    EXPECT_EQ(EnvironmentLanguage("", "", "C"), "C");
}

TEST(ManualLanguage, CommandLineRules)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{}, "en"},              // no arguments: the environment
        {{"--lang=de"}, "de"},   // characters 8 and 9
        {{"--lang=deu"}, "de"},
        {{"--lang"}, ""},   // nothing after it: no language
        {{"--lang="}, ""},
        {{"--verbose"}, "en"},   // one argument without "--lang"
        {{"-l", "de"}, "de"},
        {{"--lang", "de"}, "de"},     // the first merely contains "-l"
        {{"-l", "pt_BR"}, "pt_BR"},   // a longer code is used as it is
        {{"-x", "de"}, "en"},
        {{"-l", "de", "extra"}, "en"},   // three arguments: the environment
        {{"--lang=de", "x"}, "x"},       // two arguments: the second one, whatever the first
    };
    for (const Case &c : cases) {
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        EXPECT_EQ(ManualLanguage("en", c.args), c.expected) << joined;
    }
}

TEST(ManualLanguage, ManualFileFallsBackToEnglish)
{
    const std::set<std::string> files{"/doc/Manual-en.txt", "/doc/Manual-de.txt"};
    auto exists = [&](const std::string &p) { return files.count(p) > 0; };
    EXPECT_EQ(ManualPath("/doc/", "de", exists), "/doc/Manual-de.txt");
    EXPECT_EQ(ManualPath("/doc/", "fr", exists), "/doc/Manual-en.txt");
    EXPECT_EQ(ManualPath("/doc/", "", exists), "/doc/Manual-en.txt");
}
