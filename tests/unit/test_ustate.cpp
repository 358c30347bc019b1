// The fixed dump_state answer.
#include <gtest/gtest.h>

#include <string>

#include "core/rigctl/ustate.h"

namespace {

TEST(UStateTest, FortyLinesEndingInDone)
{
    // Exactly 40 lines, with done only as the last one, and no line longer than 255 characters or
    // holding a line break.
    ASSERT_EQ(DumpStateLines.size(), 40u);
    EXPECT_EQ(DumpStateLines[39], "done");
    for (std::size_t i = 0; i + 1 < DumpStateLines.size(); ++i) {
        EXPECT_NE(DumpStateLines[i], "done") << "line " << i + 1;
        EXPECT_LE(DumpStateLines[i].size(), 255u);
        EXPECT_EQ(DumpStateLines[i].find_first_of("\r\n"), std::string_view::npos) << "line " << i + 1;
    }
    EXPECT_TRUE(DumpStateLines[31].empty());
    EXPECT_TRUE(DumpStateLines[32].empty());
}

TEST(UStateTest, HeaderRangesAndCapabilities)
{
    // The numbers are one-based line numbers, turned into indexes by n - 1.
    const std::pair<int, const char *> lines[] = {
        {1, "1"},
        {2, "11003"},
        {3, "0"},
        {4, "00015.000000 29999999.000000 0x2f -1 -1 0x1 0x0"},   // from 15 Hz
        {5, "0 0 0 0 0 0 0"},
        {6, "0 0 0 0 0 0 0"},
        {7, "0x2f 1"},
        {8, "0 0"},
        {27, "0 0"},
        {30, "8000"},
        {34, "0x0"},
        {35, "0x0"},
        {36, "0x40020000"},
        {37, "0x20000"},
        {38, "0x0"},
        {39, "0x0"},
    };
    for (const auto &[n, text] : lines)
        EXPECT_EQ(DumpStateLines[static_cast<std::size_t>(n - 1)], text) << "line " << n;
}

TEST(UStateTest, FilterLinesAreFixed)
{
    const char *filters[] = {"0x20 12000", "0x20 12000", "0x20 6000", "0x10 1000", "0x10 2700",  "0x10 300",
                             "0x08 2700",  "0x08 3200",  "0x08 2700", "0x04 2700", "0x04 3200",  "0x04 2700",
                             "0x02 1000",  "0x02 2700",  "0x02 300",  "0x01 6000", "0x01 12000", "0x01 3200"};
    for (std::size_t i = 0; i < std::size(filters); ++i)
        EXPECT_EQ(DumpStateLines[8 + i], filters[i]) << "line " << 9 + i;
}

}   // namespace
