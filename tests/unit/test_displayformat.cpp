/*
 * Tests the DisplayFormat helpers that turn receiver values into display texts and geometry. They
 * cover the nine-position frequency readout, the two display lines with fields at fixed columns,
 * antenna, mode and AGC names, and half-to-even rounding. They also cover the tuning-knob pointer
 * position, font scaling to the window size, the caption and the LCD colour names. Parameterised
 * suites name each case from its data, so a failure points at the case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "core/receiver/displayformat.h"
#include "core/receiver/rxstate.h"

using namespace DisplayFormat;

namespace {

struct TFreqCase {
    int32_t hz;
    const char *text;
};

// gtest uses this to print a failing parameter as its frequency.
void PrintTo(const TFreqCase &c, std::ostream *os) { *os << c.hz; }

class FrequencyTextTest : public ::testing::TestWithParam<TFreqCase> {};

TEST_P(FrequencyTextTest, NinePositionsWithLeadingBlanks)
{
    const QString t = FrequencyText(GetParam().hz);
    EXPECT_EQ(t.toStdString(), GetParam().text);
    EXPECT_EQ(t.size(), 9);
}

// Hertz are shown as kHz with three decimals, right-aligned in nine positions. 15000 gives
// "15.000" after three blanks, and 29999999 fills all nine.
INSTANTIATE_TEST_SUITE_P(Display, FrequencyTextTest,
                         ::testing::Values(TFreqCase{15000, "   15.000"}, TFreqCase{29999999, "29999.999"},
                                           TFreqCase{14200000, "14200.000"}, TFreqCase{9999999, " 9999.999"},
                                           TFreqCase{0, "    0.000"}, TFreqCase{1, "    0.001"}),
                         [](const auto &info) { return "Hz" + std::to_string(info.param.hz); });

// Only the fields read for the first display line are set; the rest keep TRXState's defaults.
TRXState State(int mode, int agcMode, int agcTime, bool squelch)
{
    TRXState s;
    s.Mode = mode;
    s.AGCMode = agcMode;
    s.AGCTime = agcTime;
    s.SquelchOn = squelch;
    return s;
}

struct TLine1Case {
    const char *name;
    TRXState state;
    const char *line;
};

void PrintTo(const TLine1Case &c, std::ostream *os) { *os << c.name; }

class Line1Test : public ::testing::TestWithParam<TLine1Case> {};

TEST_P(Line1Test, TextsAtTheirColumns)
{
    // Line1From maps the state to four texts, and FormatLine1 places them at fixed columns.
    const TLine1Texts t = Line1From(GetParam().state);
    EXPECT_EQ(FormatLine1(t.Mode, t.AgcMode, t.AgcTime, t.Squelch).toStdString(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Display, Line1Test,
                         ::testing::Values(
                             // Mode in positions 2-3 with its appended blank, MED ending at 16, SQ at 19-20.
                             TLine1Case{"AmMedSquelch", State(3, 0, 1, true), " AM          MED  SQ"},
                             // Manual gain: no AGC time and never SQ; 21 characters.
                             TLine1Case{"ManualNoSquelch", State(1, 1, 2, true), " USB        MAN      "},
                             TLine1Case{"AgcWithManual", State(2, 2, 4, false), " LSB    LK11n MAN   "},
                             TLine1Case{"ModeOutOfRange", State(9, 0, 0, false), " ???       SHORT    "},
                             TLine1Case{"AllUnknown", State(-1, 3, 7, true), " ???      ??? ???   "},
                             TLine1Case{"LongModeNotCut", State(7, 0, 2, false), "ISB/U        LONG    "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayLine1, PositionsOfTheAmExample)
{
    // The column positions in the comments count from 1, while QString::mid counts from 0, so MED
    // ending at 16 is mid(13, 3).
    const QString l = FormatLine1("AM", "", "MED", "SQ");
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l.mid(1, 2), "AM");
    EXPECT_EQ(l.at(3), ' ');
    EXPECT_EQ(l.mid(13, 3), "MED");   // ends at position 16
    EXPECT_EQ(l.mid(18, 2), "SQ");
}

struct TLine2Case {
    const char *name;
    int32_t bwHz, bfoHz, rfAmp, antenna, mode;
    const char *line;
};

void PrintTo(const TLine2Case &c, std::ostream *os) { *os << c.name; }

class Line2Test : public ::testing::TestWithParam<TLine2Case> {};

TEST_P(Line2Test, Fields)
{
    const TLine2Case &c = GetParam();
    // Among these cases only mode 5 shows the BFO, signed, in kHz with two decimals, and the other
    // modes leave that field blank. Bandwidths below 10 kHz get two decimals and from 10 kHz one.
    // So 9999 Hz rounds up to "10.00KHz", one position wider than "10.0KHz".
    EXPECT_EQ(FormatLine2(BandwidthText(c.bwHz), BFOText(c.bfoHz), AntennaText(c.rfAmp, c.antenna), c.mode)
                  .toStdString(),
              c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Display, Line2Test,
    ::testing::Values(TLine2Case{"CwWithBfo", 3000, 1500, 0, 1, 5, "3.00KHz +1.50KHz   1"},
                      TLine2Case{"CwNegativeBfo", 3000, -500, 0, 1, 5, "3.00KHz -0.50KHz   1"},
                      TLine2Case{"CwZeroBfo", 3000, 0, 0, 1, 5, "3.00KHz  0.00KHz   1"},
                      TLine2Case{"UsbBlankBfo", 2700, 1500, 0, 1, 1, "2.70KHz            1"},
                      TLine2Case{"Bw9999TwoDecimals", 9999, 0, 0, 1, 1, "10.00KHz            1"},
                      TLine2Case{"Bw10000OneDecimal", 10000, 0, 0, 1, 1, "10.0KHz            1"},
                      TLine2Case{"Bw12k", 12000, 0, 0, 2, 3, "12.0KHz            2"},
                      TLine2Case{"RfAmplifier", 3000, 0, 2, 1, 1, "3.00KHz          A 1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayTexts, AntennaWithAndWithoutAmplifier)
{
    // Amplifier settings 1 and 2 prefix "A"; 0 and -1 leave a blank in its place.
    EXPECT_EQ(AntennaText(2, 1), "A 1");
    EXPECT_EQ(AntennaText(1, 3), "A 3");
    EXPECT_EQ(AntennaText(0, 1), "  1");
    EXPECT_EQ(AntennaText(-1, 1), "  1");
}

TEST(DisplayTexts, ModeAndAgcTimeNames)
{
    const char *modes[] = {"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISB/U", "ISB/L"};
    for (int m = 0; m <= 8; ++m)
        EXPECT_EQ(ModeText(m), modes[m]);
    EXPECT_EQ(ModeText(9), "???");
    EXPECT_EQ(ModeText(-1), "???");
    EXPECT_EQ(AGCTimeText(3), "LK11d");
    EXPECT_EQ(AGCTimeText(5), "???");
}

TEST(DisplayTexts, AgcListIndexForEveryAgcSetting)
{
    // AGC mode 0 maps time to indices 0 to 4, and manual mode 1 takes the single index 5 whatever
    // the time. Mode 2 follows at 6 plus the time, up to 10.
    struct {
        int mode, time, index;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}, {1, 0, 5},
                 {1, 4, 5}, {2, 0, 6}, {2, 1, 7}, {2, 2, 8}, {2, 3, 9}, {2, 4, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(AGCListIndex(c.mode, c.time), c.index) << c.mode << "," << c.time;
}

TEST(DisplayTexts, RoundHalfToEven)
{
    // Exact halves go to the even neighbour for both signs: 2.5 gives 2 and -1.5 gives -2. Other
    // values round to the nearest.
    struct {
        double x;
        int64_t r;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},     {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-5.3576, -5}, {12.934, 13}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.x), c.r) << c.x;
}

TEST(DisplayKnob, PointerAtBothEndsOfTheRange)
{
    constexpr double pi = 3.14159265358979323846;
    // The pointer sweeps 315 degrees, from 112.5 at 0 to 427.5 at 255, so 127 lands near 270,
    // straight up where y grows downward.
    EXPECT_NEAR(KnobPointerAngle(0), 112.5 * pi / 180, 1e-8);
    EXPECT_NEAR(KnobPointerAngle(255), 427.5 * pi / 180, 1e-8);
    // Design knob 40 x 40 at (852, 254), dot width 4: radius 14.
    EXPECT_EQ(KnobPointerPos(852, 254, 40, 40, 4, 0), (TPoint{852 + 20 - 5 - 2, 254 + 20 + 13 - 2}));
    EXPECT_EQ(KnobPointerPos(852, 254, 40, 40, 4, 255), (TPoint{852 + 20 + 5 - 2, 254 + 20 + 13 - 2}));
    // Mid-range points up: 112.5 + 157.5 = 270 degrees.
    const TPoint mid = KnobPointerPos(0, 0, 40, 40, 4, 255 / 2);
    EXPECT_EQ(mid.X, 20 - 2);
    EXPECT_LT(mid.Y, 20 - 2 - 12);
}

TEST(DisplayKnob, DotWidthCentresVertically)
{
    // The pointer's width, not its height, centres it in both directions.
    const TPoint a = KnobPointerPos(0, 0, 40, 40, 4, 0);
    // Doubling the dot width from 4 to 8 moves the corner by half the difference, 2, on both axes.
    const TPoint b = KnobPointerPos(0, 0, 40, 40, 8, 0);
    EXPECT_EQ(a.X - b.X, 2);
    EXPECT_EQ(a.Y - b.Y, 2);
}

TEST(DisplayTexts, KHzPerTurnInWholeKHz)
{
    // Hertz per turn are truncated to whole kHz, so 500 shows 0.
    EXPECT_EQ(KHzPerTurnText(10000), "10kHz/t");
    EXPECT_EQ(KHzPerTurnText(1000), "1kHz/t");
    EXPECT_EQ(KHzPerTurnText(500), "0kHz/t");
}

TEST(DisplayTexts, CaptionWithAndWithoutAddress)
{
    // With the fourth argument 0 the address 7 is left out; with 2 it is appended as " / 12".
    EXPECT_EQ(MainCaption("v0.30 build 13", "/dev/ttyUSB0", 9600, 0, 7),
              "Ombrix v0.30 build 13 - /dev/ttyUSB0 / 9600");
    EXPECT_EQ(MainCaption("v0.30 build 13", "/dev/ttyS0", 4800, 2, 12),
              "Ombrix v0.30 build 13 - /dev/ttyS0 / 4800 / 12");
}

TEST(DisplayTexts, AddressWithLeadingBlank)
{
    // The address is right-aligned in two positions.
    EXPECT_EQ(AddressText(7), " 7");
    EXPECT_EQ(AddressText(10), "10");
    EXPECT_EQ(AddressText(0), " 0");
}

TEST(DisplayFonts, MagnifiedHeight)
{
    // The design height, made positive, is scaled by the smaller of w/1077 and h/320, and by
    // mag/100 only when magnifying, then truncated. 13 at 1000 wide gives 12.07 and so 12. The
    // last case gives 2000 * 1857.01 * 2 = 7428040, and its products need 64 bits.
    struct {
        int32_t f, w, h, mag;
        bool magnify;
        int32_t result;
    } cases[] = {
        {20, 1077, 320, 100, true, 20},    // design size
        {20, 1077, 320, 150, true, 30},    // magnified
        {20, 1077, 320, 150, false, 20},   // not magnified
        {20, 2154, 320, 100, true, 20},    // smaller of the two directions
        {20, 2154, 640, 200, true, 80},
        {-20, 2154, 640, 100, false, 40},               // negative design height gives a positive one
        {13, 1000, 320, 100, false, 12},                // truncation
        {2000, 2000000, 2000000, 200, true, 7428040},   // products beyond 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(MagnifiedFontHeight(c.f, c.w, c.h, 1077, 320, c.mag, c.magnify), c.result)
            << c.f << " " << c.w << "x" << c.h << " " << c.mag;
}

TEST(DisplayColours, NamesAreExactAndCaseSensitive)
{
    // Blue sits in the high byte, as 0xFF0000 shows. A name differing only in case gives 0, like
    // an unknown name.
    EXPECT_EQ(LCDColorValue("yellow"), 0x00FDFFu);
    EXPECT_EQ(LCDColorValue("blue"), 0xFF0000u);
    EXPECT_EQ(LCDColorValue("black"), 0u);
    EXPECT_EQ(LCDColorValue("Yellow"), 0u);
    EXPECT_EQ(LCDColorValue(""), 0u);
}

}   // namespace
