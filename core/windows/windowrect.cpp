/*
 * Computes where windows open. ShownWindowRect fits a configured geometry to the screen, falling
 * back to the window's own size. MovedInside slides a frame into an area along each axis on its
 * own, without resizing it.
 */
#include "core/windows/windowrect.h"

#include <algorithm>

TWindowRect ShownWindowRect(const TWindowRect &configured, int32_t ownWidth, int32_t ownHeight,
                            int32_t screenWidth, int32_t screenHeight)
{
    TWindowRect r;
    r.Width = std::min(configured.Width > 0 ? configured.Width : ownWidth, screenWidth);
    r.Height = std::min(configured.Height > 0 ? configured.Height : ownHeight, screenHeight);
    // Only the far edge is pulled back. Example: screen 1920, width 800, configured Left 1500
    // gives min(1500, 1120) = 1120.
    r.Left = std::min(configured.Left, screenWidth - r.Width);
    r.Top = std::min(configured.Top, screenHeight - r.Height);
    return r;
}

TWindowRect MovedInside(const TWindowRect &frame, const TWindowRect &area)
{
    // 64 bits: a hand-edited geometry may sit near the ends of the range.
    const auto into = [](int32_t at, int32_t length, int32_t areaAt, int32_t areaLength) {
        const int64_t last = int64_t{areaAt} + areaLength - length;
        // The max runs after the min, so a frame longer than the area lands at areaAt. Example:
        // area 0 to 1000 and width 1200 give last = -200, and the result is 0.
        return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(at, last), areaAt));
    };
    TWindowRect r = frame;
    r.Left = into(frame.Left, frame.Width, area.Left, area.Width);
    r.Top = into(frame.Top, frame.Height, area.Top, area.Height);
    return r;
}
