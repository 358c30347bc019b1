// Arbitrary bytes as a band-scan file: loading never fails hard and reads
// the same whole or in pieces, the frequency axis over the points of a
// complete load is one the chart can mark, and those points written out
// again load back to the same values. Every line, read as a point line, gives
// the same point by the fast reading, where that takes it, as by the general one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/windows/axisticks.h"
#include "core/windows/bandscanfile.h"

namespace {

// Finite limits in order, and marks that advance and stay few.
void CheckAxis(std::span<const TScanPoint> points)
{
    if (points.empty())
        return;
    const auto [lo, hi] = std::minmax_element(
        points.begin(), points.end(), [](const TScanPoint &a, const TScanPoint &b) { return a.X < b.X; });
    const TAxisRange r = DrawableRange(lo->X, hi->X, 0.001);
    if (!std::isfinite(r.Lo) || !std::isfinite(r.Hi) || !std::isfinite(r.Hi - r.Lo) || !(r.Lo < r.Hi))
        std::abort();
    for (double px : {1.0, 800.0}) {
        const TAxisTicks t = ChooseTicks(r.Lo, r.Hi, px, 20, 50, 200);
        if (!(t.Interval > 0) || (r.Hi - r.Lo) / t.Interval > MaxAxisMarks ||
            !(t.Anchor + t.Interval > t.Anchor))
            std::abort();
    }
}

bool SameBits(const TScanPoint &a, const TScanPoint &b)
{
    return std::bit_cast<uint64_t>(a.X) == std::bit_cast<uint64_t>(b.X) &&
           std::bit_cast<uint64_t>(a.Y) == std::bit_cast<uint64_t>(b.Y);
}

void CheckPointReadings(std::string_view line)
{
    TScanPoint general, fast, either;
    const bool ok = ParseBandScanPointLineGeneral(line, general);
    if (ParseBandScanPointLineFast(line, fast) && !(ok && SameBits(fast, general)))
        std::abort();
    if (ParseBandScanPointLine(line, either) != ok || (ok && !SameBits(either, general)))
        std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t lf = std::min(text.find('\n', at), text.size());
        CheckPointReadings(text.substr(at, lf - at));
        at = lf + 1;
    }
    const TBandScanLoad r = LoadBandScanText(text);
    // The same bytes in pieces, as a file is read: the same load.
    TBandScanReader reader;
    const std::size_t piece = size ? 1 + data[0] % 64 : 1;
    for (std::size_t at = 0; at < text.size() && reader.Feed(text.substr(at, piece)); at += piece) {}
    const TBandScanLoad pieces = reader.Finish();
    if (pieces.Status != r.Status || pieces.Line != r.Line || pieces.Points.Size() != r.Points.Size() ||
        !std::equal(r.Points.View().begin(), r.Points.View().end(), pieces.Points.View().begin()))
        std::abort();
    if (r.Status != TBandScanStatus::Ok) {
        // a failed load leaves no points behind (a text in memory has no read errors)
        if (!r.Points.Empty())
            std::abort();
        return 0;
    }
    CheckAxis(r.Points.View());
    std::string again = BandScanSetupLine(r.Setup) + "\n";
    for (const TScanPoint &p : r.Points.View())
        again += BandScanPointLine(p.X, p.Y) + "\n";
    const TBandScanLoad back = LoadBandScanText(again);
    if (back.Status != TBandScanStatus::Ok || !(back.Setup == r.Setup) ||
        back.Points.Size() != r.Points.Size())
        std::abort();
    for (std::size_t i = 0; i < r.Points.Size(); ++i) {
        // written with six decimals and whole dB: half a last digit off, and
        // the binary rounding of a value that lies just on the half
        if (std::fabs(back.Points[i].X - r.Points[i].X) >
                5e-7 * (1 + 1e-9) * std::max(1.0, std::fabs(r.Points[i].X)) ||
            std::fabs(back.Points[i].Y - r.Points[i].Y) > 0.5 + 1e-9 * std::fabs(r.Points[i].Y))
            std::abort();
    }
    return 0;
}
