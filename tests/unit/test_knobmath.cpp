/*
 * Checks the arithmetic behind the on-screen tuning knob and the step keys. Pointer angles come
 * from screen offsets, and their change is taken the short way across the 0/2π seam. That change
 * becomes a frequency step, either at a fixed rate per turn or at a rate chosen by the time
 * between moves. Channel positions step in fifths and wrap, and the BFO and the frequency are
 * clamped at their ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/receiver/knobmath.h"

using namespace Knob;

namespace {
constexpr double Pi = std::numbers::pi;
}

// AngleChange takes the short way round. From just below 2π to 0.05 the change is +0.1, not nearly
// −2π, and an exact half turn stays +π.
TEST(KnobAngle, ChangeAcrossTheSeamIsSmall)
{
    struct Case {
        double prev, now, expected;
    } cases[] = {
        {1.0, 1.5, 0.5},               // plain forward
        {1.5, 1.0, -0.5},              // plain back
        {2 * Pi - 0.05, 0.05, 0.1},    // forward across the seam: both parts count
        {0.05, 2 * Pi - 0.05, -0.1},   // back across the seam
        {0.0, Pi, Pi},                 // exactly half a turn is not a seam crossing
    };
    for (const auto &c : cases)
        EXPECT_NEAR(AngleChange(c.prev, c.now), c.expected, 1e-12) << c.prev << " -> " << c.now;
}

TEST(KnobAngle, ClockwiseOnScreenIncreasesAngle)
{
    // Screen y grows downward: from the right (3 o'clock) to the bottom (6 o'clock) is clockwise.
    const double a = PointerAngle(80, 0), b = PointerAngle(0, 80);
    // A point to the right of the centre gives π, and moving from there to below the centre must
    // make the angle grow.
    EXPECT_NEAR(a, Pi, 1e-12);
    EXPECT_GT(AngleChange(a, b), 0);
}

TEST(KnobStep, FixedModeTruncatesWithoutCarry)
{
    struct Case {
        int32_t hzPerTurn;
        double change;
        int32_t expected;
    } cases[] = {
        {1000, 0.01, 1},                           // 1.59 Hz truncated
        {1000, -0.01, -1},                         // toward zero, not down
        {1000, 0.005, 0},   {1000, Pi / 2, 250},   // a quarter turn
        {500, Pi / 2, 125}, {100000, -Pi / 2, -25000}, {10000, 2 * Pi, 10000}, {1000, 0.0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixedStep(c.hzPerTurn, c.change), c.expected) << c.hzPerTurn << " " << c.change;
}

TEST(KnobStep, FixedModeQuarterTurnFromScreenAngles)
{
    // The angles come from atan2 of pixel offsets; rounding must not lose the last Hz.
    const double prev = PointerAngle(80, 0), now = PointerAngle(0, 80);
    // Angles from atan2 need not give exactly π/2 for this move; the test still expects exactly
    // 250 and −250.
    EXPECT_EQ(FixedStep(1000, AngleChange(prev, now)), 250);
    EXPECT_EQ(FixedStep(1000, AngleChange(now, prev)), -250);
}

// The rate depends on the milliseconds since the last move, with each bound inclusive: up to 25
// gives 10000, up to 200 gives 1000, up to 500 gives 100, up to 800 gives 10, and beyond that 1. A
// negative interval also gives 1. The sign follows the angle change, and a zero change gives 0.
TEST(KnobStep, TimedModeRateByInterval)
{
    struct Case {
        int64_t ms;
        int32_t rate;
    } cases[] = {{0, 10000}, {20, 10000}, {25, 10000}, {26, 1000}, {200, 1000}, {201, 100}, {500, 100},
                 {501, 10},  {800, 10},   {801, 1},    {1000, 1},  {5000, 1},   {-5, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(TimedStep(c.ms, 0.1), c.rate) << c.ms;
        EXPECT_EQ(TimedStep(c.ms, -0.1), -c.rate) << c.ms;
        EXPECT_EQ(TimedStep(c.ms, 0.0), 0) << c.ms;   // a move along a radius
    }
}

// Positions step in fifths of a channel over 0..99, so 99.0 plus one fifth wraps to 0.0. From 7.0,
// four fifths stay in channel 7 and the fifth reaches 8. Then 150 more fifths land on exactly
// 38.0, so repeated steps do not drift.
TEST(KnobChannel, FifthsOfAChannelWrapAtBothEnds)
{
    EXPECT_DOUBLE_EQ(StepChannelPos(99.0, +1), 0.0);
    EXPECT_DOUBLE_EQ(StepChannelPos(0.0, -1), 99.0);
    double pos = 7.0;
    for (int i = 0; i < 4; ++i) {
        pos = StepChannelPos(pos, +1);
        EXPECT_EQ(ChannelOfPos(pos), 7) << i;
    }
    pos = StepChannelPos(pos, +1);
    EXPECT_EQ(ChannelOfPos(pos), 8);   // five steps make exactly one channel
    for (int i = 0; i < 5 * 30; ++i)
        pos = StepChannelPos(pos, +1);
    EXPECT_EQ(ChannelOfPos(pos), 38);
    EXPECT_DOUBLE_EQ(pos, 38.0);
}

TEST(KnobChannel, DigitStepsWrap)
{
    struct Case {
        int32_t idx, expected;
    } cases[] = {{95 + 10, 5}, {3 - 10, 93}, {99 + 1, 0}, {0 - 1, 99}, {42, 42}};
    for (const auto &c : cases)
        EXPECT_EQ(WrapChannel(c.idx), c.expected) << c.idx;
}

// Up goes 1 → 10 → 100 → 1000 and stays at 1000. Down divides by ten, and down from 1 gives −1,
// which disables tuning. Up from −1 gives 1. Any other step, such as 7 or 0, goes to 1 in either
// direction.
TEST(TuneKeys, StepTable)
{
    struct Case {
        int32_t before;
        int32_t up;
        const char *upText;
        int32_t down;
        bool downDisables;
        const char *downText;
    } cases[] = {
        {1, 10, "10 Hz step selected.", -1, true, "Tuning disabled."},
        {10, 100, "100 Hz step selected.", 1, false, "1 Hz step selected."},
        {100, 1000, "1000 Hz step selected.", 10, false, "10 Hz step selected."},
        {1000, 1000, "1000 Hz step selected.", 100, false, "100 Hz step selected."},
        {-1, 1, "1 Hz step selected.", -1, true, "Tuning disabled."},
        {7, 1, "1 Hz step selected.", 1, false, "1 Hz step selected."},
        {0, 1, "1 Hz step selected.", 1, false, "1 Hz step selected."},
    };
    for (const auto &c : cases) {
        const TTuneChange u = TuneUp(c.before), d = TuneDown(c.before);
        EXPECT_EQ(u.Step, c.up) << c.before;
        EXPECT_STREQ(u.Message, c.upText) << c.before;
        EXPECT_FALSE(u.DisablesTuning);
        EXPECT_EQ(d.Step, c.down) << c.before;
        EXPECT_EQ(d.DisablesTuning, c.downDisables) << c.before;
        EXPECT_STREQ(d.Message, c.downText) << c.before;
    }
}

// The key cycles through 1, 10, 100, 1000, then −1 and back to 1. A step outside the cycle, such
// as 5, restarts at 1.
TEST(TuneKeys, KeyboardStepCycle)
{
    int32_t step = 1;
    const int32_t expected[] = {10, 100, 1000, -1, 1};
    for (int32_t e : expected) {
        step = NextKeyboardStep(step);
        EXPECT_EQ(step, e);
    }
    EXPECT_EQ(NextKeyboardStep(5), 1);
}

TEST(KnobBfoAndLimits, ClampAtTheEnds)
{
    // At +9900 and −9900 an outward step changes nothing. StepBFO(0, 1000) returns 10, not 1000,
    // and a zero step leaves the value as it is.
    EXPECT_EQ(StepBFO(9900, 1), 9900);
    EXPECT_EQ(StepBFO(-9900, -250), -9900);
    EXPECT_EQ(StepBFO(0, 1000), 10);
    EXPECT_EQ(StepBFO(100, 0), 100);

    bool clamped = false;
    // Values above 29999999 or below 0 are clamped and set the flag. A value exactly on the limit
    // passes and clears the flag, so the flag is written on every call.
    EXPECT_EQ(ClampedFreq(29999949 + 100, clamped), 29999999);
    EXPECT_TRUE(clamped);
    EXPECT_EQ(ClampedFreq(-3, clamped), 0);
    EXPECT_TRUE(clamped);
    EXPECT_EQ(ClampedFreq(29999999, clamped), 29999999);
    EXPECT_FALSE(clamped);
}
