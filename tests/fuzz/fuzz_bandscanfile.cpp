// Arbitrary bytes as a band-scan file: loading never fails hard, and the
// points of a complete load written out again load back to the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "receiver/logic/bandscanfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const TBandScanLoad r = LoadBandScanText(text);
    if (r.Status != TBandScanStatus::Ok) {
        // a failed load leaves no points behind (a text in memory has no read errors)
        if (!r.Points.empty())
            std::abort();
        return 0;
    }
    std::string again = BandScanSetupLine(r.Setup) + "\n";
    for (const TScanPoint &p : r.Points)
        again += BandScanPointLine(p.X, p.Y) + "\n";
    const TBandScanLoad back = LoadBandScanText(again);
    if (back.Status != TBandScanStatus::Ok || !(back.Setup == r.Setup) ||
        back.Points.size() != r.Points.size())
        std::abort();
    for (std::size_t i = 0; i < r.Points.size(); ++i) {
        // written with six decimals and whole dB
        if (std::fabs(back.Points[i].X - r.Points[i].X) > 5e-7 * std::max(1.0, std::fabs(r.Points[i].X)) ||
            std::fabs(back.Points[i].Y - r.Points[i].Y) > 0.5 + 1e-9 * std::fabs(r.Points[i].Y))
            std::abort();
    }
    return 0;
}
