/*
 * Tests the band-scan CSV format: how the scan window writes set-up and point lines and its file
 * name, how those lines are read back, and how whole files load. Points are read two ways, a fast
 * one and a general one, and the tests hold that the fast reading either leaves a line alone or
 * yields the same doubles bit for bit. Files load either at once through LoadBandScanText or in
 * pieces through a TBandScanReader fed chunk by chunk and then finished. Both must give the same
 * status, last line number and points. The last test replaces the point memory allocator through
 * its guard to force a load to run out of memory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "core/receiver/rflevel.h"
#include "core/windows/bandscanfile.h"
#include "tests/support/scoped_override.h"

namespace {
// Copies the loaded points out of their view into a vector so whole loads can be compared with
// EXPECT_EQ.
std::vector<TScanPoint> Points(const TBandScanLoad &r)
{
    const auto v = r.Points.View();
    return {v.begin(), v.end()};
}

// The same doubles to the bit: -0 is not 0.
bool SameBits(const TScanPoint &a, const TScanPoint &b)
{
    // Compares bit patterns, since == on doubles treats -0 and +0 as equal and would hide a sign
    // lost by one reading.
    return std::bit_cast<uint64_t>(a.X) == std::bit_cast<uint64_t>(b.X) &&
           std::bit_cast<uint64_t>(a.Y) == std::bit_cast<uint64_t>(b.Y);
}
}   // namespace

TEST(BandScanFile, LinesAsTheWindowWritesThem)
{
    // The set-up line is a quoted SETUP, a semicolon, then the six values in quotes, each followed
    // by a colon, -1 included.
    EXPECT_EQ(BandScanSetupLine({15000, 29999999, 1000, 3, 2, 1}),
              "\"SETUP\";\"15000:29999999:1000:3:2:1:\"");
    EXPECT_EQ(BandScanSetupLine({100000, 100010, 3, -1, -1, -1}), "\"SETUP\";\"100000:100010:3:-1:-1:-1:\"");
    struct Case {
        double mhz, db;
        const char *line;
    };
    // Frequency is written with six decimals and at least two integer digits, and the level is
    // rounded to a whole number of at least three digits. For example, 9.5 becomes 010, -0.4
    // becomes 000 with no sign, and 1000 simply takes four digits.
    for (const Case &c : {Case{7.05, 38.4, "07.050000;038"}, Case{0.015, 120, "00.015000;120"},
                          Case{29.999999, 0, "29.999999;000"}, Case{30, 129.9, "30.000000;130"},
                          Case{12.3456785, 9.5, "12.345679;010"}, Case{0.000001, -5.4, "00.000001;-005"},
                          Case{-0.5, -0.4, "-00.500000;000"}, Case{123.25, 1000, "123.250000;1000"}})
        EXPECT_EQ(BandScanPointLine(c.mhz, c.db), c.line) << c.mhz << " " << c.db;
}

TEST(BandScanFile, FileNameCarriesTimeAndRange)
{
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 1));
    // The name is day-month-year-hour-minute-second, then the start and end of the range in Hz.
    EXPECT_EQ(BandScanFileName(when, 15000, 29999999), "Scan-07-03-2024-09-05-01-15000-29999999.csv");
}

TEST(BandScanFile, SetupLines)
{
    struct Case {
        const char *line;
        TSetupLine result;
        TBandScanSetup setup;
    };
    // NoSetup means the line is not a set-up line at all; BadValues means it is one whose values
    // fail. A trailing carriage return and a missing final colon are accepted, while five values,
    // a non-number or an eleven-digit value are not.
    const Case cases[] = {
        {"\"SETUP\";\"15000:29999999:1000:3:2:1:\"", TSetupLine::Ok, {15000, 29999999, 1000, 3, 2, 1}},
        {"\"SETUP\";\"1:2:3:-1:-1:-1:\"\r", TSetupLine::Ok, {1, 2, 3, -1, -1, -1}},
        // the sixth value may end at the double quote
        {"\"SETUP\";\"1:2:3:4:5:6\"", TSetupLine::Ok, {1, 2, 3, 4, 5, 6}},
        {"\"SETUP\";\"1:2:3:4:5\"", TSetupLine::BadValues, {}},
        {"\"SETUP\";\"1:2:x:4:5:6:\"", TSetupLine::BadValues, {}},
        {"\"SETUP\";\"1:2:99999999999:4:5:6:\"", TSetupLine::BadValues, {}},
        // without ";" the whole line is split, and "SETUP..." is no integer
        {"SETUP", TSetupLine::BadValues, {}},
        {"SETUP1:2:3:4:5:6:", TSetupLine::BadValues, {}},
        {"\"SETUP\";", TSetupLine::BadValues, {}},
        {"07.050000;038", TSetupLine::NoSetup, {}},
        {"", TSetupLine::NoSetup, {}},
    };
    // The setup struct is checked only on Ok; what it holds after a failure is not part of the
    // contract.
    for (const Case &c : cases) {
        TBandScanSetup s;
        EXPECT_EQ(ParseBandScanSetupLine(c.line, s), c.result) << c.line;
        if (c.result == TSetupLine::Ok) {
            EXPECT_EQ(s, c.setup) << c.line;
        }
    }
}

TEST(BandScanFile, PointLines)
{
    struct Case {
        const char *line;
        bool ok;
        TScanPoint p;
    };
    // A trailing carriage return and extra fields after the level are accepted; a decimal comma,
    // nan and inf are not.
    const Case cases[] = {
        {"07.050000;038", true, {7.05, 38}},
        {"00.015000;120\r", true, {0.015, 120}},
        {"1.5;-3;ignored;fields", true, {1.5, -3}},
        {"7,05;38", false, {}},   // a decimal comma is no number here
        {"07.050000;", false, {}},
        {"07.050000;abc", false, {}},
        {"07.05000", false, {}},   // truncated before the level
        {";38", false, {}},
        {"", false, {}},
        {"nan;1", false, {}},
        {"1;inf", false, {}},
    };
    for (const Case &c : cases) {
        TScanPoint p;
        EXPECT_EQ(ParseBandScanPointLine(c.line, p), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(p, c.p) << c.line;
        }
    }
}

// The fast reading takes the window's own shape and leaves every other line to
// the general one; where it takes a line, it gives the general one's doubles.
TEST(BandScanFile, FastAndGeneralPointReadingsAgree)
{
    struct Case {
        std::string line;
        bool fast;   // taken by the fast reading
        bool ok;     // a point at all
    };
    // Three hundred zeros build numbers near and past the largest double: one block is still
    // finite, two are not.
    const std::string zeros300(300, '0');
    // The fast reading takes at most fifteen significant digits and no sign other than a leading
    // minus, exponent, space or carriage return. Fifteen decimal digits stay below 2^53, which is
    // what the sixteen- and seventeen-digit rows test.
    const Case cases[] = {
        {"07.050000;038", true, true},
        {"00.015000;120", true, true},
        {"-00.500000;000", true, true},
        {"00.000001;-005", true, true},
        {"07.050000;-000", true, true},   // minus zero stays minus zero
        {"-0;0", true, true},
        {"123.250000;1000", true, true},
        {"7;38", true, true},
        {"07.050000;038.4999999", true, true},
        {"123456789012345;1", true, true},     // fifteen digits
        {"0.00000000000001;1", true, true},    // fifteen digits, fourteen decimals
        {"1234567890123456;1", false, true},   // sixteen
        {"0.000000000000001;1", false, true},
        {"9007199254740993;0", false, true},   // 2^53 + 1: rounded to even
        {"0.1234567890123456789;0", false, true},
        {"1.0000000000000002;0", false, true},
        // seventeen digits: their double and a division would round twice, and differ
        {"6.5778491027943236;0", false, true},
        {"1;2459.1412591756259", false, true},
        {"00000000000000000007.05;38", false, true},
        {"1" + zeros300 + ";1", false, true},
        {"1" + zeros300 + zeros300 + ";1", false, false},   // beyond any double
        {"0." + zeros300 + zeros300 + "1;1", false, false},
        {"7.;38", false, true},
        {".5;38", false, true},
        {"-.5;38", false, true},
        {"07.050000;038\r", false, true},
        {"07.050000;038\r\r", false, true},
        {"\r07.050000;038", false, false},
        {"07.050000\r;038", false, false},
        {" 07.050000;038", false, true},
        {"07.050000 ;038", false, true},
        {"07.050000;  038 ", false, true},
        {"\t07.050000;038", false, false},
        {"07.050000;038\t", false, false},
        {"+07.050000;+038", false, true},
        {"+-7;1", false, true},
        {"++7;1", false, false},
        {"--7;1", false, false},
        {"-;1", false, false},
        {"7;-", false, false},
        {"- 7;1", false, false},
        {"07.050000;038;", false, true},
        {"07.050000;038;x;y", false, true},
        {"07.050000;;038", false, false},
        {"07,050000;038", false, false},
        {"07.050000;038,5", false, false},
        {"07.05.00;038", false, false},
        {"1e3;38", false, false},
        {"1E3;38", false, false},
        {"7;1e-3", false, false},
        {"inf;38", false, false},
        {"nan;38", false, false},
        {"0x10;38", false, false},
        {"07.050000", false, false},
        {";038", false, false},
        {";", false, false},
        {"", false, false},
        {"07.050000;038x", false, false},
        {"07.050000;0 38", false, false},
        {std::string("7\0;1", 4), false, false},
        {"\xd9\xa7;1", false, false},   // a digit of another script
        {"7;\xb7", false, false},
    };
    for (const Case &c : cases) {
        // Each result starts with its own sentinel, so a reading that fails to write its point
        // cannot match another by chance.
        TScanPoint general{-1, -1}, fast{-2, -2}, both{-3, -3};
        EXPECT_EQ(ParseBandScanPointLineGeneral(c.line, general), c.ok) << c.line;
        const bool fastTook = ParseBandScanPointLineFast(c.line, fast);
        EXPECT_EQ(fastTook, c.fast) << c.line;
        if (fastTook) {
            // Whatever the fast reading takes must also be a point for the general one, with
            // identical bits.
            EXPECT_TRUE(c.ok && SameBits(fast, general)) << c.line << ": " << fast.X << " " << fast.Y;
        }
        // The combined reading must agree with the general one on every line, whichever path it
        // took inside.
        EXPECT_EQ(ParseBandScanPointLine(c.line, both), c.ok) << c.line;
        if (c.ok) {
            EXPECT_TRUE(SameBits(both, general)) << c.line << ": " << both.X << " " << both.Y;
        }
    }
}

// Every frequency of a fine scan and every level as the window writes them:
// the fast reading takes each line and rounds each value as the general one.
TEST(BandScanFile, FastReadingTakesWhatTheWindowWrites)
{
    std::string line;
    std::size_t lines = 0, differ = 0;
    // Steps of 1 Hz below 200 kHz, then 1009 Hz, so the low digits keep changing across the whole
    // band up to 30 MHz.
    for (int32_t hz = 0; hz <= 30'000'000; hz += hz < 200'000 ? 1 : 1009) {
        // Levels run from -150 to 149.7 in steps of 0.3, covering negative values, zero and
        // rounding at the half.
        const double db = hz % 1000 * 0.3 - 150;
        line.clear();
        AppendBandScanPointLine(line, hz / 1e6, db);
        TScanPoint fast, general;
        ASSERT_TRUE(ParseBandScanPointLineFast(line, fast)) << line;
        ASSERT_TRUE(ParseBandScanPointLineGeneral(line, general)) << line;
        ++lines;
        // Only the first five differences are reported, but differ counts all of them for the
        // final check.
        if (!SameBits(fast, general) && ++differ <= 5)
            ADD_FAILURE() << line << ": " << fast.X << " " << fast.Y;
    }
    EXPECT_EQ(differ, 0u) << "of " << lines;
}

TEST(BandScanFile, WhatTheWindowWritesLoadsBackToTheSamePoints)
{
    // The -1 checks that a negative set-up value survives the round trip.
    const TBandScanSetup setup{100000, 100010, 3, -1, 4, 2};
    std::string text = BandScanSetupLine(setup) + "\n";
    std::vector<TScanPoint> expected;
    // Frequencies step by 1234567 Hz across the band, and the level codes step by 37 modulo 256 to
    // cover the level table.
    for (int32_t f = 15000, code = 0; f < 29999999; f += 1234567, code = (code + 37) % 256) {
        const double db = InterpolateRFLevel(code);
        text += BandScanPointLine(f / 1e6, db) + "\n";
        // The expected level is rounded because the file keeps whole numbers; the frequency comes
        // back exactly, since six decimals hold whole hertz.
        expected.push_back({f / 1e6, std::round(db)});
    }
    const TBandScanLoad r = LoadBandScanText(text);
    EXPECT_EQ(r.Status, TBandScanStatus::Ok);
    EXPECT_EQ(r.Setup, setup);
    EXPECT_EQ(Points(r), expected);
}

TEST(BandScanFile, LoadOutcomes)
{
    const std::string setup = "\"SETUP\";\"1:2:3:4:5:6:\"\n";
    struct Case {
        std::string text;
        TBandScanStatus status;
        std::size_t points, line;
    };
    // Line is the number of the last line read. The set-up alone ends at 1, and two points after
    // it end at 3, with or without a final line feed or with CRLF. A bad point discards every
    // point read so far.
    const Case cases[] = {
        {"", TBandScanStatus::FirstLineUnreadable, 0, 1},
        {"Freq;Level\n01.0;10\n", TBandScanStatus::NoSetup, 0, 1},
        {"\"SETUP\";\"1:2\"\n01.0;10\n", TBandScanStatus::BadSetup, 0, 1},
        {setup, TBandScanStatus::Ok, 0, 1},
        {setup + "01.000000;010\n02.000000;020", TBandScanStatus::Ok, 2, 3},   // no line feed at the end
        {setup + "01.000000;010\r\n02.000000;020\r\n", TBandScanStatus::Ok, 2, 3},
        // a truncated line, a level that is no number, an empty line: nothing stays
        {setup + "01.000000;010\n02.0000", TBandScanStatus::BadPoint, 0, 3},
        {setup + "01.000000;010\n02.000000;0x1\n03.000000;030\n", TBandScanStatus::BadPoint, 0, 3},
        {setup + "01.000000;010\n\n", TBandScanStatus::BadPoint, 0, 3},
        {setup + std::string(MaxBandScanLineLength + 1, '1') + ";1\n", TBandScanStatus::BadPoint, 0, 2},
    };
    for (const Case &c : cases) {
        const TBandScanLoad r = LoadBandScanText(c.text);
        EXPECT_EQ(r.Status, c.status) << c.text;
        EXPECT_EQ(r.Points.Size(), c.points) << c.text;
        EXPECT_EQ(r.Line, c.line) << c.text;
    }
}

TEST(BandScanFile, ReadErrorKeepsThePointsBeforeIt)
{
    // Finish(true) reports that reading the file failed. Unlike a bad point, this keeps the points
    // before the unfinished line and gives the number of that line.
    TBandScanReader reader;
    EXPECT_TRUE(reader.Feed("\"SETUP\";\"1:2:3:4:5:6:\"\n01.000000;010\n02.0000"));
    const TBandScanLoad r = reader.Finish(true);
    EXPECT_EQ(r.Status, TBandScanStatus::ReadError);
    EXPECT_EQ(Points(r), (std::vector<TScanPoint>{{1, 10}}));
    EXPECT_EQ(r.Line, 3u);

    // Before the set-up line was whole: the first line could not be read.
    TBandScanReader early;
    EXPECT_TRUE(early.Feed("\"SETUP\";\"1:2"));
    EXPECT_EQ(early.Finish(true).Status, TBandScanStatus::FirstLineUnreadable);
}

// However the file's bytes come in pieces, the load is the same.
TEST(BandScanFile, PiecesOfAnySizeLoadAlike)
{
    // The set-up line ends in CRLF, so some piece sizes split the pair between two pieces.
    const std::string setup = "\"SETUP\";\"1:2:3:4:5:6:\"\r\n";
    // The texts cover an overlong point line, padding before the set-up line just under and just
    // over the line limit, and an empty line.
    const std::string texts[] = {
        setup + "01.000000;010\r\n02.500000;020\n03.000000;-030",
        setup + "01.000000;010\n" + std::string(MaxBandScanLineLength + 1, '1') + ";1\n",
        std::string(MaxBandScanLineLength - 20, ' ') + setup + "01.000000;010\n",
        std::string(MaxBandScanLineLength + 1, ' ') + setup + "01.000000;010\n",
        setup + "01.000000;010\n\n02.000000;020\n",
    };
    for (const std::string &text : texts) {
        const TBandScanLoad whole = LoadBandScanText(text);
        // Sizes 1, 2 and 7 cut lines everywhere; 1000 and 1025 cut near the line limit.
        for (std::size_t size : {1u, 2u, 7u, 1000u, 1025u}) {
            TBandScanReader reader;
            // Feeding stops once Feed returns false, after which only Finish is called.
            for (std::size_t at = 0; at < text.size(); at += size)
                if (!reader.Feed(std::string_view(text).substr(at, size)))
                    break;
            const TBandScanLoad r = reader.Finish();
            EXPECT_EQ(r.Status, whole.Status) << size << ": " << text.substr(0, 60);
            EXPECT_EQ(r.Line, whole.Line) << size << ": " << text.substr(0, 60);
            EXPECT_EQ(Points(r), Points(whole)) << size << ": " << text.substr(0, 60);
        }
    }
}

// No limit but memory: more points than the former limit load, and a load
// that runs out of memory leaves nothing behind.
TEST(BandScanFile, PointsAreLimitedByMemoryOnly)
{
    // Each point line is 14 bytes, so reserving total times 14 builds the text without repeated
    // growth.
    std::string text = "\"SETUP\";\"1:2:3:4:5:6:\"\n";
    const std::size_t total = 2'000'001;
    text.reserve(text.size() + total * 14);
    for (std::size_t i = 0; i < total; ++i)
        text += "07.050000;038\n";
    TBandScanLoad r = LoadBandScanText(text);
    EXPECT_EQ(r.Status, TBandScanStatus::Ok);
    EXPECT_EQ(r.Points.Size(), total);
    EXPECT_EQ(r.Points[total - 1], (TScanPoint{7.05, 38}));

    // Static because the lambda must not capture to become a TPointMemoryFunction; it reaches the
    // real allocator through this variable instead.
    static TPointMemoryFunction real = nullptr;
    {
        // Any growth past 1,000,000 bytes fails, well below the 2,000,001 points of two doubles
        // each, so the load fails partway through.
        const TPointMemoryGuard limited([](void *old, std::size_t oldBytes, std::size_t newBytes) -> void * {
            return newBytes > 1'000'000 ? nullptr : real(old, oldBytes, newBytes);
        });
        // Set once the guard holds the previous allocator and before the load calls the lambda.
        real = limited.Previous();
        r = LoadBandScanText(text);
    }
    EXPECT_EQ(r.Status, TBandScanStatus::OutOfMemory);
    EXPECT_TRUE(r.Points.Empty());
    EXPECT_EQ(r.Points.CapacityBytes(), 0u);
    // Line past 2 shows that points had been read before memory ran out, yet none are kept and
    // their memory is released.
    EXPECT_GT(r.Line, 2u);
}
