/*
 * Picks tick marks for an axis by trying 1, 2 and 5 times each power of ten within three decades
 * of range/target. It keeps the interval whose mark spacing lies in minPx..maxPx and whose
 * interval count is nearest the target on a log scale. The first mark goes at the smallest
 * multiple of the interval at or above lo, and the marks are counted up to hi.
 */
#include "receiver/logic/axisticks.h"

#include <cmath>
#include <initializer_list>
#include <limits>

TAxisTicks ChooseTicks(double lo, double hi, double lengthPx, int targetIntervals, double minPx, double maxPx)
{
    TAxisTicks t;
    const double range = hi - lo;
    // A degenerate range or length gives a single mark at lo, or at 0 if lo is not finite.
    if (!std::isfinite(range) || range <= 0 || !std::isfinite(lengthPx) || lengthPx <= 0) {
        t.Interval = std::isfinite(range) && range > 0 ? range : 1;
        t.Anchor = std::isfinite(lo) ? lo : 0;
        t.Count = 1;
        return t;
    }
    const int target = targetIntervals > 0 ? targetIntervals : 1;
    const double ideal = range / target;
    const int e0 = static_cast<int>(std::floor(std::log10(ideal)));

    double best = 0, bestScore = std::numeric_limits<double>::infinity();
    double finest = 0;   // the smallest nice interval whose marks are at least minPx apart
    for (int e = e0 - 3; e <= e0 + 3; ++e) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double interval = m * std::pow(10.0, e);
            const double px = lengthPx * interval / range;
            if (px >= minPx && (finest == 0 || interval < finest))
                finest = interval;
            if (px < minPx || px > maxPx)
                continue;
            // Example: lo 0, hi 10, 500 px, target 5, minPx 50, maxPx 150. Interval 2 is 100 px
            // apart with score 0, so it wins; the anchor is 0 and the count is floor(10/2)+1 = 6.
            const double score = std::fabs(std::log(range / interval / target));
            if (score < bestScore) {
                bestScore = score;
                best = interval;
            }
        }
    }
    if (best == 0)
        best = finest != 0 ? finest : range;
    t.Interval = best;
    // A mark exactly at the minimum counts, whatever the rounding of lo / interval.
    const double steps = std::ceil(lo / best - 1e-9);
    t.Anchor = steps * best;
    t.Count = static_cast<int>(std::floor((hi - t.Anchor) / best + 1e-9)) + 1;
    return t;
}
