/*
 * Parses receiver replies about filters into TBandwidth entries, then checks how those entries are
 * counted and filed into shared per-type lists. Frequencies arrive as kilohertz text and become
 * whole hertz, and a reply fills an entry only when every field reads cleanly. The list tests
 * change shared globals, so their fixture resets those globals on both sides of each test.
 */
#include <gtest/gtest.h>

#include "core/program/globals.h"
#include "core/receiver/filters.h"

namespace {

// Only type and number are set; every other field keeps TBandwidth's default.
TBandwidth Filter(int type, int number)
{
    TBandwidth b;
    b.BWType = type;
    b.BWNumber = number;
    return b;
}

class FilterListsTest : public ::testing::Test {
protected:
    // The reset runs before and after each test so that counts left by any test do not reach the
    // next one.
    void SetUp() override { ResetSharedGlobals(); }
    void TearDown() override { ResetSharedGlobals(); }
};

}   // namespace

// The cases show the parse. A trailing K is optional, and a leading one as in "K8.000" is
// accepted. Surrounding blanks are allowed. Digits past the third decimal are cut, not rounded:
// 1.2345K gives 1234 and 0.0009K gives 0. A tiny negative becomes 0, and 2147483.647K lands
// exactly on the int32 maximum.
TEST(FilterKHzToHz, ConvertsReceiverFieldsTruncatingToHz)
{
    struct Case {
        const char *text;
        int32_t hz;
    } cases[] = {
        {"0.300K", 300},    {"2.700K", 2700},  {"2.010K", 2010}, {"0.000K", 0},
        {"-1.500K", -1500}, {"16.000", 16000}, {" 3.1K ", 3100}, {"1.2345K", 1234},
        {"0.0009K", 0},     {"K8.000", 8000},  {"-0.0005K", 0},  {"2147483.647K", 2147483647},
    };
    for (const auto &c : cases) {
        int32_t hz = -99;
        EXPECT_TRUE(FilterKHzToHz(c.text, hz)) << c.text;
        EXPECT_EQ(hz, c.hz) << c.text;
    }
}

TEST(FilterKHzToHz, RefusesWhatIsNotAFrequency)
{
    // hz keeps 42 on every refusal. "99999999.0K" would be 99999999000 Hz, which is beyond int32,
    // and the exponent form "1e3" is not accepted.
    for (const char *text : {"", "K", "abc", "1.2.3K", "1,5K", "2.7KK", "1e3", "99999999.0K", "nan"}) {
        int32_t hz = 42;
        EXPECT_FALSE(FilterKHzToHz(text, hz)) << text;
        EXPECT_EQ(hz, 42) << text;
    }
}

TEST(ReadFilterDetails, FillsPositionEdgesOffsetAndWidth)
{
    TBandwidth b = Filter(1, 3);
    // The fields after "BCON" are type, number, position, lower edge, upper edge and offset. The
    // width is derived as upper minus lower: 2700 − 300 = 2400.
    ASSERT_TRUE(ReadFilterDetails("BCON1,3,7,0.300K,2.700K,1.400K", b));
    EXPECT_EQ(b, (TBandwidth{1, 3, 7, 300, 2700, 2400, 1400}));

    // A terminating ";" is not part of the last field.
    TBandwidth s = Filter(3, 1);
    // "01" is read as number 1, and the width is 3000 − (−3000) = 6000.
    ASSERT_TRUE(ReadFilterDetails("BCON3,01,2,-3.000K,3.000K,0.000K;", s));
    EXPECT_EQ(s, (TBandwidth{3, 1, 2, -3000, 3000, 6000, 0}));

    // Fields beyond the sixth are ignored.
    TBandwidth x = Filter(2, 1);
    ASSERT_TRUE(ReadFilterDetails("BCON2,1,0,-2.700K,-0.300K,-1.400K,extra", x));
    // The width is −300 − (−2700) = 2400, positive although both edges are negative.
    EXPECT_EQ(x.BWHz, 2400);
}

TEST(ReadFilterDetails, LeavesTheEntryAloneOnABadReply)
{
    const TBandwidth before{2, 4, 9, 100, 200, 100, 5};
    for (const char *reply : {
             "",                                 // nothing
             "BCON2,4,1,0.300K,2.700K",          // field 6 missing
             "BCON2,4,,0.300K,2.700K,1.000K",    // empty position (two commas)
             "BCON2,4,x,0.300K,2.700K,1.000K",   // position not a number
             "BCON2,4,1,0.3O0K,2.700K,1.000K",   // letter O in a frequency
             "BCON2,4,1,0.300K,,1.000K",         // empty upper edge
             "BCON2,4,1;0.300K,2.700K,1.000K",   // the reply ends at ";"
             "ERR1,\"QBCON\",\"bad\"",           // an error report
         }) {
        // Each reply is parsed into a copy of before, and a failure must leave all seven fields as
        // they were, never half-filled.
        TBandwidth b = before;
        EXPECT_FALSE(ReadFilterDetails(reply, b)) << reply;
        EXPECT_EQ(b, before) << reply;
    }
}

TEST(CountFilters, StopsAtTheFirstEntryWithoutType)
{
    std::array<TBandwidth, MaxFilters> t{};
    // An all-zero table counts all 48 entries, so type 0 does not end the count. Only a negative
    // type ends it, and the first one wins: t[47] does not change the result of 6.
    EXPECT_EQ(CountFilters(t), 48);   // a failed list read leaves type 0 everywhere
    t[6].BWType = -1;
    EXPECT_EQ(CountFilters(t), 6);
    t[0].BWType = -1;
    EXPECT_EQ(CountFilters(t), 0);
    t[0].BWType = 3;
    t[47].BWType = -5;
    EXPECT_EQ(CountFilters(t), 6);
}

TEST_F(FilterListsTest, SortsByTypeAndKeepsSixteenPerType)
{
    // The count is set by hand to show that ClearFilterLists zeroes it.
    BWList1Count = 5;
    ClearFilterLists();
    EXPECT_EQ(BWList1Count + BWList2Count + BWList3Count, 0);

    for (int n = 1; n <= 17; ++n) {
        TBandwidth b = Filter(1, n);
        b.BWHz = 100 * n;
        // The seventeenth filter of type 1 is refused. The first sixteen keep their order of
        // arrival, so number 16 sits at index 15 with 1600 Hz.
        EXPECT_EQ(AddToFilterList(b), n <= 16) << n;
    }
    EXPECT_EQ(BWList1Count, 16);
    EXPECT_EQ(BWList1[0].BWNumber, 1);
    EXPECT_EQ(BWList1[15].BWNumber, 16);
    EXPECT_EQ(BWList1[15].BWHz, 1600);

    EXPECT_TRUE(AddToFilterList(Filter(2, 1)));
    EXPECT_TRUE(AddToFilterList(Filter(3, 1)));
    EXPECT_TRUE(AddToFilterList(Filter(3, 2)));
    EXPECT_EQ(BWList2Count, 1);
    EXPECT_EQ(BWList3Count, 2);
    EXPECT_EQ(BWList3[1], Filter(3, 2));

    // Only types 1 to 3 have a list. Types 0, 4, negative and large are refused, and no count
    // changes.
    for (int type : {0, 4, -1, 99})
        EXPECT_FALSE(AddToFilterList(Filter(type, 1))) << type;
    EXPECT_EQ(BWList1Count, 16);
    EXPECT_EQ(BWList2Count, 1);
    EXPECT_EQ(BWList3Count, 2);
}

// "CORL" may appear anywhere in the reply, and up to three digits after it are read. "CORL2555"
// yields 255, "CORL12" yields 12 at the end of the text, and a blank or letters right after the
// keyword fail. On failure, level keeps −7.
TEST(ReadCorLevel, TakesTheThreeCharactersAfterTheKeyword)
{
    struct Case {
        const char *reply;
        bool ok;
        int32_t level;
    } cases[] = {
        {"CORL128", true, 128}, {"CORL128;", true, 128}, {"SQU1;CORL045;", true, 45}, {"CORL 7;", false, 0},
        {"CORL12", true, 12},   {"CORL", false, 0},      {"CORLabc;", false, 0},      {"COR1;", false, 0},
        {"", false, 0},         {"CORL2555", true, 255},
    };
    for (const auto &c : cases) {
        int32_t level = -7;
        EXPECT_EQ(ReadCorLevel(c.reply, level), c.ok) << c.reply;
        EXPECT_EQ(level, c.ok ? c.level : -7) << c.reply;
    }
}
