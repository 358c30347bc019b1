#pragma once
// Where windows open: the main window from the geometry in the configuration,
// every window inside the screen's available area.
#include <cstdint>

struct TWindowRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TWindowRect &) const = default;
};

// The configured size (the window's own where the configuration holds 0 or less),
// no larger than the screen, and the configured place, moved back so that the
// window ends on the screen.
TWindowRect ShownWindowRect(const TWindowRect &configured, int32_t ownWidth, int32_t ownHeight,
                            int32_t screenWidth, int32_t screenHeight);

// The outer rectangle of a window (its frame included) moved into `area`. One
// larger than the area keeps its top left corner, and so its title bar, inside.
TWindowRect MovedInside(const TWindowRect &frame, const TWindowRect &area);
