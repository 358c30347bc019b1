#include "core/windows/axisticks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Any two limits within it are a finite distance apart, and a mark's value
// scaled for its decimals stays finite.
constexpr double RangeLimit = 1e300;
// The narrowest range against the size of its limits: a thousand marks on it
// are still thousands of doubles apart; and far from the smallest doubles.
constexpr double MinRelativeSpan = 1e-9;
constexpr double MinAbsoluteSpan = 1e-200;

double MinSpan(double lo, double hi)
{
    return std::max(std::max(std::fabs(lo), std::fabs(hi)) * MinRelativeSpan, MinAbsoluteSpan);
}

bool Drawable(double lo, double hi)
{
    return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) && hi - lo > 0 &&
           hi - lo >= MinSpan(lo, hi);
}

}   // namespace

TAxisRange DrawableRange(double lo, double hi, double defaultSpan)
{
    if (!std::isfinite(defaultSpan) || defaultSpan <= 0)
        defaultSpan = 1;
    if (std::isnan(lo) || std::isnan(hi))
        return {0, defaultSpan};
    lo = std::clamp(lo, -RangeLimit, RangeLimit);
    hi = std::clamp(hi, -RangeLimit, RangeLimit);
    if (Drawable(lo, hi))
        return {lo, hi};
    const double mid = lo / 2 + hi / 2;
    const double half = std::max(defaultSpan, MinSpan(mid, mid) * 2) / 2;
    return {mid - half, mid + half};
}

TAxisTicks ChooseTicks(double lo, double hi, double lengthPx, int targetIntervals, double minPx, double maxPx)
{
    TAxisTicks t;
    if (!Drawable(lo, hi) || !std::isfinite(lengthPx) || lengthPx <= 0) {
        // One mark; an interval as wide as the limits are large still moves
        // past them, where the range itself is no number.
        const double size = std::max(std::fabs(lo), std::fabs(hi));
        const double range = hi - lo;
        t.Interval = std::isfinite(range) && range > 0 ? std::max(range, size * MinRelativeSpan)
                     : std::isfinite(size) && size > 0 ? size
                                                       : 1;
        t.Anchor = std::isfinite(lo) ? lo : 0;
        t.Count = 1;
        return t;
    }
    const double range = hi - lo;
    const int target = std::clamp(targetIntervals, 1, MaxAxisMarks);
    const double ideal = range / target;
    const int e0 = static_cast<int>(std::floor(std::log10(ideal)));

    double best = 0, bestScore = std::numeric_limits<double>::infinity();
    double finest = 0;   // the smallest nice interval whose marks are at least minPx apart
    for (int e = e0 - 3; e <= e0 + 3; ++e) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double interval = m * std::pow(10.0, e);
            if (!std::isfinite(interval) || range / interval > MaxAxisMarks)
                continue;
            const double px = lengthPx * interval / range;
            if (px >= minPx && (finest == 0 || interval < finest))
                finest = interval;
            if (px < minPx || px > maxPx)
                continue;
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
