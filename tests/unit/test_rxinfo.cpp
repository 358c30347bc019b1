/*
 * Checks the text of the receiver information view and the readers of scan replies.
 * ReceiverInfoLines gives the identity block, a blank line and the bandwidth heading between two
 * rules. FilterTableLines gives one line per entry of a 48-entry filter table and stops at the
 * first entry marked unused. ReadScanFreqSettings and ReadScanDirection take the fields of a reply
 * by position, and each field that cannot be read stays empty.
 */
#include <gtest/gtest.h>

#include "core/windows/rxinfo.h"
#include "core/windows/scansettings.h"

namespace {

// The width is derived as high minus low, so 300 to 3000 Hz gives 2700, which prints as 2.70k.
TBandwidth Filter(int type, int number, int position, int low, int high, int offset = 0)
{
    return {type, number, position, low, high, high - low, offset};
}

// Fills the front of a zeroed table and marks the entry after the last filter with BWType -1, the
// unused marker. An empty list marks entry 0, and a list of 48 leaves no marker.
std::array<TBandwidth, 48> Table(std::initializer_list<TBandwidth> filters)
{
    std::array<TBandwidth, 48> t{};
    std::size_t i = 0;
    for (const TBandwidth &f : filters)
        t[i++] = f;
    if (i < t.size())
        t[i].BWType = -1;
    return t;
}

}   // namespace

TEST(ReceiverInfo, IdentityHeadingAndRules)
{
    const TReceiverIdentity id{"HF Receiver", "DE3701", "123456", "1.23 4.56", "9600,E,7,1"};
    // Entry 0 is already marked unused, so only the heading and the two rules follow the identity
    // block.
    const auto lines = ReceiverInfoLines(id, Table({}));
    std::string rule;
    // The rule is 53 repetitions of a three-byte UTF-8 character.
    for (int i = 0; i < 53; ++i)
        rule += "\xE2\x80\x94";   // U+2014
    const std::vector<std::string> expected = {
        "Receiver ID    : HF Receiver",
        "Receiver model : DE3701",
        "Receiver SN    : 123456",
        "FW Version     : 1.23 4.56",
        "Link params    : 9600,E,7,1",
        "",
        "Bandwidths configuration:",
        rule,
        "TYPE  NUMBER  POS     fLOW   fHIGH  fOFFSET  BANDWIDTH",
        rule,
    };
    EXPECT_EQ(lines, expected);
}

TEST(ReceiverInfo, FilterLinesUpToTheFirstUnusedEntry)
{
    // The fourth entry carries the marker, so there are three lines. Hz print as kHz with two
    // decimals, so -250 prints as -0.25k and the 500 Hz width as 0.50k.
    const auto lines = FilterTableLines(
        Table({Filter(1, 1, 1, 300, 3000), Filter(1, 2, 2, 300, 3300, 1800), Filter(3, 1, 4, -250, 250)}));
    const std::vector<std::string> expected = {
        " USB       1    1    0.30k   3.00k    0.00k     2.70k",
        " USB       2    2    0.30k   3.30k    1.80k     3.00k",
        " SYM       1    4   -0.25k   0.25k    0.00k     0.50k",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ReceiverInfo, EveryEntryOfAFullTableAndTheTypeOfTheLineBefore)
{
    std::array<TBandwidth, 48> full{};
    for (int i = 0; i < 48; ++i)
        full[std::size_t(i)] = Filter(i == 1 ? 7 : 2, i + 1, i, -3000, -300);
    const auto lines = FilterTableLines(full);
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[1].substr(0, 4), " LSB");   // type 7 has no name: the one before stands
    // An unnamed type on the first line has no earlier name to fall back on, so its type column is
    // blank.
    EXPECT_EQ(FilterTableLines(Table({Filter(9, 1, 1, 0, 100)}))[0].substr(0, 4), "    ");
}

TEST(ReceiverInfo, KilohertzAreComputedInSinglePrecision)
{
    // 105 Hz is 0.104999997 kHz as a 32-bit float: two decimals give 0.10, not 0.11.
    const auto lines = FilterTableLines(Table({Filter(3, 1, 1, -105, 105, 105)}));
    EXPECT_EQ(lines[0], " SYM       1    1   -0.10k   0.10k    0.10k     0.21k");
}

TEST(ScanSettings, ReadsTheFrequencyScanReplyByPosition)
{
    // Each number is divided by 1000, so 00015000 gives 15.0 and 00000010 gives 0.01.
    const auto s = ReadScanFreqSettings("SCFR00015000,30000000,00000100,00000010,1;");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Complete());
    EXPECT_DOUBLE_EQ(*s->StartKHz, 15.0);
    EXPECT_DOUBLE_EQ(*s->StopKHz, 30000.0);
    EXPECT_DOUBLE_EQ(*s->StepKHz, 0.1);
    EXPECT_DOUBLE_EQ(*s->RateKHz, 0.01);
    EXPECT_EQ(*s->Cor, 1);

    EXPECT_FALSE(ReadScanFreqSettings("SCAN0,0;"));
    // The unreadable start field stays empty while the stop field is still read by its position.
    const auto bad = ReadScanFreqSettings("SCFR0001x000,30000000,000001");
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->Complete());
    EXPECT_FALSE(bad->StartKHz);
    EXPECT_DOUBLE_EQ(*bad->StopKHz, 30000.0);
    EXPECT_FALSE(bad->StepKHz);   // cut short
    EXPECT_FALSE(bad->Cor);

    // The direction is the field after the comma following the SCAN prefix.
    EXPECT_EQ(ReadScanDirection("SCAN0,1;"), 1);
    EXPECT_FALSE(ReadScanDirection("SCAN0,x;"));
    EXPECT_FALSE(ReadScanDirection("SCAN0"));
    EXPECT_FALSE(ReadScanDirection("CORL100;"));
}
