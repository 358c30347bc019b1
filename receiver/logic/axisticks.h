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
// and maxPx apart when a nice interval allows it.
TAxisTicks ChooseTicks(double lo, double hi, double lengthPx, int targetIntervals, double minPx,
                       double maxPx);
