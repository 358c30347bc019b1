#include <gtest/gtest.h>

#include "receiver/logic/axisticks.h"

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
