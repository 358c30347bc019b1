/*
 * Checks the receiver's built-in test table and its lookup. Entries carry a three-digit number in
 * ascending order and two display lines of 1 to 21 characters, the first naming one of 12 groups.
 * The numbers must equal those the simulated receiver steps through. LookupBiteTest fills both
 * lines from the entry whose number matches the text exactly and writes "unknown" to both
 * otherwise.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/receiver/utestlist.h"
#include "tools/sim/receivermodel.h"

TEST(BiteTests, HoldsTheReceiversTestsInAscendingOrder)
{
    std::set<std::string> groups;
    int previous = 0;
    for (const TBiteTestEntry &e : BiteTests) {
        ASSERT_EQ(e.TestNo.size(), 3u) << e.TestNo;
        const int n = std::stoi(std::string(e.TestNo));
        EXPECT_GT(n, previous) << e.TestNo;
        previous = n;
        EXPECT_FALSE(e.Line1.empty()) << e.TestNo;
        EXPECT_FALSE(e.Line2.empty()) << e.TestNo;
        EXPECT_LE(e.Line1.size(), 21u) << e.TestNo;
        EXPECT_LE(e.Line2.size(), 21u) << e.TestNo;
        groups.insert(std::string(e.Line1));
    }
    // Exactly 12 distinct first-line texts across the whole table.
    EXPECT_EQ(groups.size(), 12u);
    // The same numbers the simulated receiver runs through.
    std::vector<int> numbers;
    for (const TBiteTestEntry &e : BiteTests)
        numbers.push_back(std::stoi(std::string(e.TestNo)));
    // Order matters as well as content, since the vectors are compared element by element.
    EXPECT_EQ(numbers, Sim::BiteTestNumbers());
}

TEST(BiteTests, GroupsOfModulesStartWithTheirBiteHardware)
{
    // Each of these numbers opens a group and has "BITE hardware" as its second line.
    for (const char *first : {"151", "201", "251", "301", "351", "401", "451", "501", "551"}) {
        std::string line1, line2;
        LookupBiteTest(first, line1, line2);
        EXPECT_EQ(line2, "BITE hardware") << first;
    }
}

TEST(LookupBiteTest, GivesTheStoredLinesOfTellingRows)
{
    struct Row {
        const char *testNo, *line1, *line2;
    } rows[] = {
        {"001", "Processor", "Checksum PD1"},
        {"003", "Processor", "RAM test ML17"},
        {"006", "Processor", "+5V rail"},
        {"008", "Processor", "-15V rail"},
        {"014", "Processor", "Parallel I/O 2"},
        {"055", "RX Config.", "IEEE 488 Interface"},
        {"104", "RX bus", "RX BITE bus"},
        {"157", "Front panel", "Keyboard Test"},
        {"206", "Reference/BFO", "Ref Osc. varac V"},
        {"252", "1st LO Synth.", "+5.2V rail"},
        {"316", "IF/AF", "FM detector"},
        {"359", "Front End", "2nd mix drive lv1"},
        {"402", "100 kHz Module", "+5 V rail"},
        {"406", "100 kHz Module", "100 KHz A"},
        {"457", "FSK Module", "FSK slicer sweep"},
        {"512", "ISB Module", "Product detector"},
        {"554", "IF Filter", "-15V rail"},
    };
    for (const Row &r : rows) {
        std::string line1, line2;
        LookupBiteTest(r.testNo, line1, line2);
        EXPECT_EQ(line1, r.line1) << r.testNo;
        EXPECT_EQ(line2, r.line2) << r.testNo;
    }
}

TEST(LookupBiteTest, MatchesOnlyTheExactThreeDigitText)
{
    // A missing number, a wrong width, padding and the empty text all overwrite both outputs with
    // "unknown"; 015 is three digits but absent from the table.
    for (const char *testNo : {"000", "5", "0005", " 005", "999", "", "015"}) {
        std::string line1 = "x", line2 = "y";
        LookupBiteTest(testNo, line1, line2);
        EXPECT_EQ(line1, "unknown") << testNo;
        EXPECT_EQ(line2, "unknown") << testNo;
    }
    std::string line1, line2;
    // With empty outputs, "Processor" shows that a matching number fills them.
    LookupBiteTest("005", line1, line2);
    EXPECT_EQ(line1, "Processor");
}
