#include <gtest/gtest.h>

#include <cmath>

#include "core/windows/axisticks.h"

TEST(AxisTicks, NiceIntervalsAReadableDistanceApart)
{
    struct Case {
        double lo, hi, px;
        int target;
        double minPx, maxPx;
        double interval, anchor;
        int count;
    };
    const Case cases[] = {
        // the whole band on a 750-pixel axis: 2 MHz would be 50 px apart at most 48 here
        {0, 30, 720, 20, 50, 200, 5, 0, 7},
        {0, 30, 1500, 20, 50, 200, 2, 0, 16},
        // a narrow range that does not start on a mark
        {7.0105, 7.3, 720, 20, 50, 200, 0.05, 7.05, 6},
        // the level axis
        {0, 120, 260, 10, 20, 100, 10, 0, 13},
        {0, 120, 2000, 10, 20, 100, 5, 0, 25},
        // too short for marks 50 px apart at any nice interval: the finest that fits is taken
        {0, 1, 40, 20, 50, 200, 2, 0, 1},
    };
    for (const Case &c : cases) {
        const TAxisTicks t = ChooseTicks(c.lo, c.hi, c.px, c.target, c.minPx, c.maxPx);
        EXPECT_NEAR(t.Interval, c.interval, 1e-12) << c.lo << ".." << c.hi << " on " << c.px;
        EXPECT_NEAR(t.Anchor, c.anchor, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_EQ(t.Count, c.count) << c.lo << ".." << c.hi << " on " << c.px;
    }
}

TEST(AxisTicks, EmptyOrBrokenRangesGiveOneMark)
{
    for (double hi : {5.0, 4.0}) {
        const TAxisTicks t = ChooseTicks(5, hi, 700, 20, 50, 200);
        EXPECT_EQ(t.Count, 1);
        EXPECT_GT(t.Interval, 0);
    }
    EXPECT_EQ(ChooseTicks(0, 30, 0, 20, 50, 200).Count, 1);
}

TEST(AxisTicks, RangesLostInRoundingOrOverflowBecomeDrawable)
{
    const double next1 = std::nextafter(1.0, 2.0);
    const double big = 1.7e308;
    struct Case {
        double lo, hi;
        double wantLo, wantHi;
    };
    const Case cases[] = {
        {7.0, 7.002, 7.0, 7.002},                                   // an ordinary scan range stays
        {7.0, 7.000001, 7.0, 7.000001},                             // 1 Hz apart: still told apart
        {5, 5, 4.9995, 5.0005},                                     // one value: the default span around it
        {1.0, next1, 0.9995, 1.0005},                               // apart by one double only
        {8, 7, 7.4995, 7.5005},                                     // limits out of order
        {1e10, std::nextafter(1e10, 2e10), 1e10 - 10, 1e10 + 10},   // wide enough for marks there
        {1e300, 1e300, 1e300 - 1e291, 1e300 + 1e291},
        {-big, big, -1e300, 1e300},   // a distance that overflows
        {-big, -big, -1e300 - 1e291, -1e300 + 1e291},
        {std::nan(""), 3, 0, 0.001},
    };
    for (const Case &c : cases) {
        const TAxisRange r = DrawableRange(c.lo, c.hi, 0.001);
        ASSERT_TRUE(std::isfinite(r.Lo) && std::isfinite(r.Hi) && std::isfinite(r.Hi - r.Lo)) << c.lo;
        ASSERT_LT(r.Lo, r.Hi) << c.lo << ".." << c.hi;
        EXPECT_NEAR(r.Lo, c.wantLo, 1e-12 * std::max(1.0, std::fabs(c.wantLo))) << c.lo << ".." << c.hi;
        EXPECT_NEAR(r.Hi, c.wantHi, 1e-12 * std::max(1.0, std::fabs(c.wantHi))) << c.lo << ".." << c.hi;
        // Marks on it advance and stay few, however long the axis.
        for (double px : {1.0, 700.0, 1e6}) {
            const TAxisTicks t = ChooseTicks(r.Lo, r.Hi, px, 20, 50, 200);
            EXPECT_GT(t.Interval, 0);
            EXPECT_LE((r.Hi - r.Lo) / t.Interval, MaxAxisMarks) << c.lo << ".." << c.hi << " on " << px;
            EXPECT_GT(t.Anchor + t.Interval, t.Anchor) << c.lo << ".." << c.hi << " on " << px;
            EXPECT_GT(r.Hi + t.Interval, r.Hi) << c.lo << ".." << c.hi << " on " << px;
        }
    }
}

TEST(AxisTicks, MarksOnRangesNoDoubleResolvesStillAdvance)
{
    // Whatever range a caller sets: one mark, and the next one is another number.
    const double next1 = std::nextafter(1.0, 2.0);
    const double pairs[][2] = {{1.0, next1}, {-1.7e308, 1.7e308}, {1e300, 1e300}, {1e10, 1e10}};
    for (const auto &p : pairs) {
        const TAxisTicks t = ChooseTicks(p[0], p[1], 700, 20, 50, 200);
        EXPECT_EQ(t.Count, 1) << p[0] << ".." << p[1];
        EXPECT_GT(t.Anchor + t.Interval, t.Anchor) << p[0] << ".." << p[1];
        // A few steps from the mark past the maximum (counted so that nothing overflows).
        EXPECT_LE(p[1] / t.Interval - t.Anchor / t.Interval, 2) << p[0] << ".." << p[1];
    }
}
