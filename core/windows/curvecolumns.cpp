#include "core/windows/curvecolumns.h"

#include <algorithm>
#include <cmath>

namespace {
// Far enough beyond an edge that a pen two pixels wide, smoothed, stays hidden.
constexpr double OutsidePixels = 4;
}   // namespace

TScanPoint TPlotMap::Clamped(const TScanPoint &p) const
{
    const double dx = (XHi - XLo) / Columns * OutsidePixels;
    const double dy = (YHi - YLo) / Rows * OutsidePixels;
    return {std::clamp(p.X, XLo - dx, XHi + dx), std::clamp(p.Y, YLo - dy, YHi + dy)};
}

void TColumnCurve::Reset(const TPlotMap &m)
{
    map = m;
    map.Columns = std::max(map.Columns, 1);
    if (!(map.Rows > 0))
        map.Rows = 1;
    std::vector<TScanPoint>().swap(out);
    run = {};
    count = 0;
    startedRun = false;
}

void TColumnCurve::Rebuild(std::span<const TScanPoint> points, const TPlotMap &m)
{
    Reset(m);
    // Each run written once, when the next one begins.
    for (const TScanPoint &p : points) {
        const int64_t column = map.Column(p.X);
        if (count > 0 && column != run.column)
            WriteRun();
        Take(p, column);
    }
    if (count > 0)
        WriteRun();
    out.shrink_to_fit();
}

std::size_t TColumnCurve::Extend(const TScanPoint &p)
{
    Take(p, map.Column(p.X));
    WriteRun();
    return run.start;
}

// The point into the last run, or into a new one after what is written.
void TColumnCurve::Take(const TScanPoint &p, int64_t column)
{
    const std::size_t n = count++;
    startedRun = n == 0 || column != run.column;
    if (startedRun) {
        run = {column, out.size(), n, n, n, n, p, p, p, p};
        return;
    }
    run.last = n;
    run.lastP = p;
    // The earliest of equal levels, so a flat run stays two points.
    if (p.Y < run.lowP.Y) {
        run.low = n;
        run.lowP = p;
    }
    if (p.Y > run.highP.Y) {
        run.high = n;
        run.highP = p;
    }
}

// The run's points in curve order, each once.
void TColumnCurve::WriteRun()
{
    out.resize(run.start);
    struct Kept {
        std::size_t at;
        const TScanPoint *p;
    };
    Kept kept[4] = {
        {run.first, &run.firstP}, {run.low, &run.lowP}, {run.high, &run.highP}, {run.last, &run.lastP}};
    std::sort(std::begin(kept), std::end(kept), [](const Kept &a, const Kept &b) { return a.at < b.at; });
    for (std::size_t i = 0; i < 4; ++i)
        if (i == 0 || kept[i].at != kept[i - 1].at)
            out.push_back(map.Clamped(*kept[i].p));
}
