/*
 * Checks two placement rules on rectangles given as left, top, width and height. ShownWindowRect
 * uses the window's own size where the configured width or height is zero or less, and shrinks the
 * window to the screen. It pulls a window back from the right and bottom edges but leaves it off
 * the left or top. MovedInside moves a frame into an area that may start anywhere, and keeps the
 * top left corner inside when the frame is larger.
 */
#include <gtest/gtest.h>

#include "core/windows/windowrect.h"

// Worked example: a 1109 x 320 window at 1500, 900 ends at 811, 760, that is 1920 - 1109 and 1080
// - 320.
TEST(WindowPlace, ConfiguredGeometryKeptOnTheScreen)
{
    struct Case {
        const char *what;
        TWindowRect configured, shown;
    };
    // The window's own size is 810 x 480, the screen 1920 x 1080.
    const Case cases[] = {
        {"fits", {405, 380, 1109, 320}, {405, 380, 1109, 320}},
        {"no size configured: its own", {10, 20, 0, -5}, {10, 20, 810, 480}},
        {"larger than the screen", {0, 0, 4000, 2000}, {0, 0, 1920, 1080}},
        {"past the right and bottom edges", {1500, 900, 1109, 320}, {811, 760, 1109, 320}},
        {"off the left edge stays there", {-40, -30, 1109, 320}, {-40, -30, 1109, 320}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShownWindowRect(c.configured, 810, 480, 1920, 1080), c.shown) << c.what;
}

TEST(WindowPlace, EveryWindowOpensInsideTheAvailableArea)
{
    struct Case {
        const char *what;
        TWindowRect frame, area, placed;
    };
    const TWindowRect screen{0, 0, 1280, 720};
    const TWindowRect belowPanel{0, 27, 1280, 693};        // a panel along the top
    const TWindowRect secondScreen{1280, 0, 1920, 1080};   // right of the first
    const Case cases[] = {
        {"inside", {100, 100, 400, 300}, screen, {100, 100, 400, 300}},
        {"centred on a main window at the top, taller than it",
         {142, -51, 829, 446},
         screen,
         {142, 0, 829, 446}},
        {"off the left edge", {-30, 100, 400, 300}, screen, {0, 100, 400, 300}},
        {"past the right and bottom edges", {1000, 600, 400, 300}, screen, {880, 420, 400, 300}},
        {"larger than the area: the top left corner stays in",
         {-28, -10, 1340, 800},
         screen,
         {0, 0, 1340, 800}},
        {"under the panel", {100, 0, 400, 300}, belowPanel, {100, 27, 400, 300}},
        {"past the bottom of an area that starts lower",
         {100, 600, 400, 300},
         belowPanel,
         {100, 420, 400, 300}},
        {"on the other screen", {100, 100, 400, 300}, secondScreen, {1280, 100, 400, 300}},
        {"at the end of the range", {INT32_MAX - 10, INT32_MIN + 10, 400, 300}, screen, {880, 0, 400, 300}},
    };
    // The last case puts coordinates near the int32 limits; the frame must still land at 880, 0
    // (1280 - 400 and the area's top) without the clamp overflowing.
    for (const Case &c : cases)
        EXPECT_EQ(MovedInside(c.frame, c.area), c.placed) << c.what;
}
