/*
 * Uses the configured size where it is positive and the window's own size otherwise, capped at the
 * screen. Left and top are pulled back so the window ends on screen: a width of 800 with left 1500
 * on a 1920-pixel screen gives 1120.
 */
#include "receiver/logic/windowplace.h"

#include <algorithm>

TWindowRect ShownWindowRect(const TWindowRect &configured, int32_t ownWidth, int32_t ownHeight,
                            int32_t screenWidth, int32_t screenHeight)
{
    TWindowRect r;
    r.Width = std::min(configured.Width > 0 ? configured.Width : ownWidth, screenWidth);
    r.Height = std::min(configured.Height > 0 ? configured.Height : ownHeight, screenHeight);
    r.Left = std::min(configured.Left, screenWidth - r.Width);
    r.Top = std::min(configured.Top, screenHeight - r.Height);
    return r;
}
