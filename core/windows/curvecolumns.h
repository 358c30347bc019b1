#pragma once
// A curve reduced to what the pixels of a plot can show. Consecutive points
// that fall into one pixel column keep only their first, lowest, highest and
// last point, in curve order, so a line through the reduced points covers the
// same pixels as a line through all of them (a step line included: every
// level a column's points reach lies between its lowest and highest).
// Points outside the plot are brought to just outside its edges, where the
// plot's clipping hides them as it hid the originals.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/windows/scanpoints.h"

// The plot area: the axis ranges and their lengths in pixels.
struct TPlotMap {
    double XLo = 0, XHi = 1;
    int Columns = 1;
    double YLo = 0, YHi = 1;
    double Rows = 1;
    bool operator==(const TPlotMap &) const = default;

    // -1 left of the plot, Columns right of it.
    int64_t Column(double x) const
    {
        if (!(x >= XLo))
            return -1;
        if (x > XHi)
            return Columns;
        // Not below zero here: truncation is the floor.
        const auto c = static_cast<int64_t>((x - XLo) / (XHi - XLo) * Columns);
        return c < Columns ? c : Columns - 1;
    }
    // The point as drawn: inside the plot as it is, outside just beyond the edge.
    TScanPoint Clamped(const TScanPoint &p) const;
};

class TColumnCurve {
public:
    // Starts afresh on this plot.
    void Reset(const TPlotMap &map);
    void Rebuild(std::span<const TScanPoint> points, const TPlotMap &map);
    // The next point of the curve. Only the reduced points of the last column
    // run change: returns where they start (LastRunStart()).
    std::size_t Extend(const TScanPoint &p);
    // Whether the last Extend began a new column run.
    bool StartedRun() const { return startedRun; }

    const std::vector<TScanPoint> &Points() const { return out; }
    std::size_t LastRunStart() const { return run.start; }
    const TPlotMap &Map() const { return map; }

private:
    // The run of consecutive points in the last column, by their place in the curve.
    struct Run {
        int64_t column = 0;
        std::size_t start = 0;   // its first reduced point
        std::size_t first = 0, low = 0, high = 0, last = 0;
        TScanPoint firstP, lowP, highP, lastP;
    };
    void Take(const TScanPoint &p, int64_t column);
    void WriteRun();

    TPlotMap map;
    std::vector<TScanPoint> out;
    Run run;
    std::size_t count = 0;   // points seen
    bool startedRun = false;
};
