/*
 * Tests the column reduction of a scan curve for plotting. A plot map turns an x value into a
 * pixel column. The column curve keeps at most four points for each run of consecutive points in
 * one column: the first, the lowest, the highest and the last, in curve order. Points outside the
 * plot are clamped to just beyond its edges. A randomised test checks that adding points one at a
 * time matches a rebuild in one go, and checks each run against a grouping written independently
 * of the code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/windows/curvecolumns.h"

// Readable failure messages.
static void PrintTo(const TScanPoint &p, std::ostream *os) { *os << "(" << p.X << ", " << p.Y << ")"; }

namespace {

// Four columns over 0..4, the levels 0..100 on 100 rows: one unit a column,
// one unit a row.
const TPlotMap Map{0, 4, 4, 0, 100, 100};

// A fresh curve is rebuilt from all points at once and its kept points returned.
std::vector<TScanPoint> Reduced(const std::vector<TScanPoint> &points, const TPlotMap &map = Map)
{
    TColumnCurve c;
    c.Rebuild(points, map);
    return c.Points();
}

}   // namespace

TEST(CurveColumns, ColumnsOfThePlotAndBeyondItsEdges)
{
    struct Case {
        double x;
        int64_t column;
    };
    // With one unit a column, the column is the whole part of x. The right edge 4 still falls in
    // column 3, anything beyond maps to 4, and anything left of 0 maps to -1, as does NaN. Values
    // of 1e300 map without overflow.
    const Case cases[] = {
        {0, 0},       {0.999, 0}, {1, 1},       {3.5, 3},   {4, 3},   // the right edge is the last column's
        {-0.001, -1}, {4.001, 4}, {-1e300, -1}, {1e300, 4}, {std::nan(""), -1}};
    for (const Case &c : cases)
        EXPECT_EQ(Map.Column(c.x), c.column) << c.x;
}

TEST(CurveColumns, EachColumnRunKeepsItsFirstLowestHighestAndLastInCurveOrder)
{
    struct Case {
        const char *what;
        std::vector<TScanPoint> points, reduced;
    };
    // In "lowest before highest", column 0 holds 50, 10, 40, 90, 60, 30. First 50, lowest 10,
    // highest 90 and last 30 stay in that order, and 40 and 60 go. Outside the plot, x -5 is
    // clamped to -4, level 500 to 104, -500 to -4, and x 1e300 to 8.
    const Case cases[] = {
        {"one point a column: all stay", {{0.5, 10}, {1.5, 20}, {2.5, 5}}, {{0.5, 10}, {1.5, 20}, {2.5, 5}}},
        {"lowest before highest",
         {{0.1, 50}, {0.2, 10}, {0.3, 40}, {0.4, 90}, {0.5, 60}, {0.6, 30}},
         {{0.1, 50}, {0.2, 10}, {0.4, 90}, {0.6, 30}}},
        {"highest before lowest",
         {{1.1, 50}, {1.2, 95}, {1.3, 40}, {1.4, 5}, {1.5, 60}},
         {{1.1, 50}, {1.2, 95}, {1.4, 5}, {1.5, 60}}},
        {"the first is the lowest, the last the highest",
         {{0.1, 1}, {0.2, 2}, {0.3, 3}, {0.4, 4}},
         {{0.1, 1}, {0.4, 4}}},
        {"a flat run: its ends", {{2.1, 7}, {2.2, 7}, {2.3, 7}, {2.4, 7}}, {{2.1, 7}, {2.4, 7}}},
        {"a second pass over the same columns is runs of its own",
         {{0.2, 10}, {0.4, 20}, {1.5, 30}, {0.3, 40}, {0.6, 50}},
         {{0.2, 10}, {0.4, 20}, {1.5, 30}, {0.3, 40}, {0.6, 50}}},
        {"outside the plot: just beyond its edges, four pixels",
         {{-5, 50}, {-4, 500}, {-3, -500}, {0.5, 50}, {1e300, 50}},
         {{-4, 50}, {-4, 104}, {-3, -4}, {0.5, 50}, {8, 50}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Reduced(c.points), c.reduced) << c.what;
}

// Point by point, as a scan adds them, the reduction is the one made in one
// go; and every column run's lowest and highest level survive it.
TEST(CurveColumns, ExtendingPointByPointGivesTheRebuiltCurve)
{
    // A fixed seed makes the twenty passes repeatable.
    std::mt19937 rng(22);
    std::uniform_real_distribution<double> level(-10, 130), jump(-0.5, 3);
    // The plot spans x 5 to 6 over 37 columns and levels 0 to 120 over 300 rows. Levels from -10
    // to 130 reach beyond both edges, so clamping is exercised.
    const TPlotMap map{5, 6, 37, 0, 120, 300};
    for (int pass = 0; pass < 20; ++pass) {
        std::vector<TScanPoint> points;
        double x = 4.9;
        for (int i = 0; i < 2000; ++i) {
            // x starts left of the plot at 4.9 and, averaging more than a thousandth a step, runs
            // past its right edge, now and then stepping back.
            x += jump(rng) / 1000 * (pass % 4 + 1);   // dense, now and then going back
            points.push_back({x, level(rng)});
        }
        TColumnCurve step;
        step.Reset(map);
        for (const TScanPoint &p : points) {
            // Extend must return the index where the current run begins, equal to LastRunStart(),
            // and that run may hold at most four points.
            const std::size_t from = step.Extend(p);
            ASSERT_EQ(from, step.LastRunStart());
            ASSERT_LE(step.Points().size() - from, 4u);
        }
        const std::vector<TScanPoint> whole = Reduced(points, map);
        ASSERT_EQ(step.Points(), whole) << pass;

        // Independent of the code: group the points by column, in order.
        std::size_t at = 0;
        // Each maximal run of points in one column must map to at most four kept points. These
        // begin with the clamped first point and end with the clamped last, and their lowest and
        // highest levels equal the run's clamped extremes.
        for (std::size_t i = 0; i < points.size();) {
            std::size_t j = i;
            double lo = points[i].Y, hi = points[i].Y;
            while (j < points.size() && map.Column(points[j].X) == map.Column(points[i].X)) {
                lo = std::min(lo, points[j].Y);
                hi = std::max(hi, points[j].Y);
                ++j;
            }
            const std::size_t kept = std::min<std::size_t>(j - i, 4);
            ASSERT_LE(at + 1, whole.size());
            EXPECT_EQ(whole[at], map.Clamped(points[i])) << pass << " run at " << i;
            double rlo = whole[at].Y, rhi = whole[at].Y;
            std::size_t k = at;
            // The scan stops after the kept count or at a change of column, so a short run does
            // not take in the next run's points.
            for (; k < whole.size() && k < at + kept && map.Column(whole[k].X) == map.Column(points[i].X);
                 ++k) {
                rlo = std::min(rlo, whole[k].Y);
                rhi = std::max(rhi, whole[k].Y);
            }
            EXPECT_EQ(whole[k - 1], map.Clamped(points[j - 1])) << pass << " run at " << i;
            // Only the level of {0, lo} matters for the comparison of Y.
            EXPECT_EQ(rlo, map.Clamped({0, lo}).Y) << pass << " run at " << i;
            EXPECT_EQ(rhi, map.Clamped({0, hi}).Y) << pass << " run at " << i;
            at = k;
            i = j;
        }
        // Every kept point must belong to exactly one run.
        EXPECT_EQ(at, whole.size()) << pass;
    }
}
