// RF level in dBuV and the bar-graph segment tables.
#include <gtest/gtest.h>

#include "core/receiver/rflevel.h"

namespace {

// The expected values are written as float expressions, so they match the function's
// single-precision steps exactly. Code 98 lies one step past 97 on a 12-code row that falls from
// 120 to 110: 110 + 10·11/12 ≈ 119.1667. Codes -1 and 256 follow the last row's line, which runs
// from 10 at 225 to 0 at 255: 10·256/30 and -10/30.
TEST(RFLevel, InterpolatesInSinglePrecision)
{
    struct Case {
        int32_t code;
        double expected;
    };
    const Case cases[] = {
        {97, 120.0},
        {98, 110.0f + 10.0f * 11.0f / 12.0f},
        {225, 10.0},
        {226, 10.0f * 29.0f / 30.0f},
        {255, 0.0},
        {-1, 10.0f * 256.0f / 30.0f},
        {0, 120.0f + 10.0f * 97.0f / 98.0f},
        {109, 110.0},
        {110, 100.0f + 10.0f * 10.0f / 11.0f},
        {256, -10.0f / 30.0f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InterpolateRFLevel(c.code), c.expected) << c.code;   // exact: the same float steps
    // These checks give the same three values as rounded decimals, to four places.
    EXPECT_NEAR(InterpolateRFLevel(98), 119.1666, 1e-4);
    EXPECT_NEAR(InterpolateRFLevel(226), 9.6666, 1e-4);
    EXPECT_NEAR(InterpolateRFLevel(-1), 85.3333, 1e-4);
    // The result is a widened single, not the double quotient.
    EXPECT_NE(InterpolateRFLevel(98), 110.0 + 110.0 / 12.0);
}

// The row lines continue past the ends of the table. INT32_MIN gives 10·(255 + 2147483648)/30 ≈
// 7.16e8, which clears 7e8.
TEST(RFLevel, FallsMonotonicallyAcrossTheTableAndCodesFarOutside)
{
    for (int32_t code = 0; code < 255; ++code)
        EXPECT_GT(InterpolateRFLevel(code), InterpolateRFLevel(code + 1)) << code;
    // No overflow for the extreme codes: values keep to the last row's line.
    EXPECT_GT(InterpolateRFLevel(INT32_MIN), 7.0e8);
    EXPECT_LT(InterpolateRFLevel(INT32_MAX), -7.0e8);
}

TEST(LevelSegments, RFAndAFEdges)
{
    struct Case {
        int32_t code;
        int rf, af;
    };
    // Each row sits on one side of a step edge. For example, AF rises from 0 to 1 between codes 67
    // and 68, and RF drops from 12 to 11 between 97 and 98. Code -1 gives 0 RF and 12 AF segments,
    // the same as 255 and 256.
    const Case cases[] = {
        {-1, 0, 12},  {0, 12, 0},   {67, 12, 0},  {68, 12, 1},  {75, 12, 1},  {76, 12, 2},  {84, 12, 2},
        {85, 12, 3},  {95, 12, 3},  {96, 12, 4},  {97, 12, 4},  {98, 11, 4},  {107, 11, 4}, {108, 11, 5},
        {109, 11, 5}, {110, 10, 5}, {120, 10, 5}, {121, 9, 6},  {134, 8, 6},  {135, 8, 7},  {144, 8, 7},
        {145, 7, 7},  {151, 7, 7},  {152, 7, 8},  {155, 7, 8},  {156, 6, 8},  {167, 6, 8},  {168, 5, 8},
        {170, 5, 8},  {171, 5, 9},  {179, 5, 9},  {180, 4, 9},  {190, 4, 9},  {191, 3, 10}, {202, 3, 10},
        {203, 2, 10}, {214, 2, 10}, {215, 1, 11}, {225, 1, 11}, {226, 0, 11}, {240, 0, 11}, {241, 0, 12},
        {255, 0, 12}, {256, 0, 12},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RFLevelSegments(c.code), c.rf) << "RF " << c.code;
        EXPECT_EQ(AFLevelSegments(c.code), c.af) << "AF " << c.code;
    }
}

}   // namespace
