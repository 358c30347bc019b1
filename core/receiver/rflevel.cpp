/*
 * Turns an RF level code into dBuV by linear interpolation within the piece of RFLevelTable that
 * contains it. It also counts the bar-graph segments lit for RF and AF level codes, using their
 * breakpoints.
 */
#include "core/receiver/rflevel.h"

double InterpolateRFLevel(int32_t code)
{
    // A code that matches no piece falls back to the last one; for example, 300 gives 0 + 10 *
    // (255 - 300) / 30 = -15 dBuV.
    TRFLevelSegment seg = RFLevelTable.back();
    for (const TRFLevelSegment &s : RFLevelTable) {
        if (code >= s.Lo && code <= s.Hi) {
            seg = s;
            break;
        }
    }
    // 64-bit difference: far-out codes must not overflow before the conversion.
    const float steps = static_cast<float>(int64_t(seg.Hi) - int64_t(code));
    // For example, code 100 lies in 98..109, so the value is 110 + 10 * (109 - 100) / 12 = 117.5
    // dBuV.
    const float value = static_cast<float>(seg.Base) + 10.0f * steps / static_cast<float>(seg.Count);
    return static_cast<double>(value);
}

int RFLevelSegments(int32_t code)
{
    if (code < 0)
        return 0;
    // The last piece is left out of the search, so any code above 225 reaches the final return 0.
    // Code 130 first fits under the Hi of 132 at index 3 and lights 9 segments.
    for (std::size_t i = 0; i + 1 < RFLevelTable.size(); ++i) {
        if (code <= RFLevelTable[i].Hi)
            return 12 - static_cast<int>(i);
    }
    return 0;
}

int AFLevelSegments(int32_t code)
{
    // Upper edge of the codes that light i segments.
    static constexpr std::array<int32_t, 12> upper = {67, 75, 84, 95, 107, 120, 134, 151, 170, 190, 214, 240};
    if (code < 0)
        return 12;
    // For example, code 100 is above 95 but not above 107, so 4 segments light.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (code <= upper[i])
            return static_cast<int>(i);
    }
    return 12;
}
