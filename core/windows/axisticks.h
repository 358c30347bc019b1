#pragma once
// Where an axis puts its marks: a "nice" interval (1, 2 or 5 times a power of
// ten) with marks a readable distance apart, as close as the length allows to
// the number of intervals asked for.
struct TAxisTicks {
    double Interval = 1;   // distance between two marks, in axis units
    double Anchor = 0;     // the first mark at or above the axis minimum
    int Count = 0;         // marks within the range
};

// lo..hi: the axis range; lengthPx: its length on screen; marks between minPx
// and maxPx apart when a nice interval allows it. Never more than MaxAxisMarks
// intervals, and one interval on from a mark is always another number.
TAxisTicks ChooseTicks(double lo, double hi, double lengthPx, int targetIntervals, double minPx,
                       double maxPx);
inline constexpr int MaxAxisMarks = 1000;

// A range an axis can draw and mark: both limits finite, their distance finite
// and wide against the spacing of doubles there. One value, a distance lost in
// rounding or limits not in order become `defaultSpan` (or the narrowest
// drawable width there, if wider) around their middle; limits beyond
// 1e300 are brought to it.
struct TAxisRange {
    double Lo = 0, Hi = 1;
    bool operator==(const TAxisRange &) const = default;
};
TAxisRange DrawableRange(double lo, double hi, double defaultSpan);
