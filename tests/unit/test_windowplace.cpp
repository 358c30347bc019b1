#include <gtest/gtest.h>

#include "receiver/logic/windowplace.h"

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
