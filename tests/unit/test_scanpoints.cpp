/*
 * Checks TScanPoints, a growable array of points whose memory comes from a replaceable
 * TPointMemoryFunction. Growth keeps the points, a move leaves the source with neither points nor
 * capacity, and Clear gives the memory back. When the memory function refuses, Append and Reserve
 * fail and the points stay as they were.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/windows/scanpoints.h"
#include "tests/support/scoped_override.h"

namespace {

// Refuses every mapping beyond a size, else does what the real one does.
TPointMemoryFunction realMemory = nullptr;
std::size_t memoryCeiling = 0;
// Refuses any request larger than memoryCeiling and hands the others to the function that the
// guard replaced; a ceiling of 0 refuses everything.
void *CeiledMemory(void *old, std::size_t oldBytes, std::size_t newBytes)
{
    return newBytes > memoryCeiling ? nullptr : realMemory(old, oldBytes, newBytes);
}

}   // namespace

TEST(ScanPoints, GrowsKeepingItsPointsAndGivesItsMemoryBack)
{
    TScanPoints a;
    double lo = 0, hi = 0;
    EXPECT_FALSE(a.XExtent(lo, hi));
    for (int i = 0; i < 100'000; ++i)
        ASSERT_TRUE(a.Append({7.0 + (i % 1000) * 1e-3, double(i % 121)}));
    EXPECT_EQ(a.Size(), 100'000u);
    EXPECT_EQ(a[99'999], (TScanPoint{7.999, double(99'999 % 121)}));
    EXPECT_GE(a.CapacityBytes(), 100'000 * sizeof(TScanPoint));
    ASSERT_TRUE(a.XExtent(lo, hi));
    EXPECT_EQ(lo, 7.0);
    EXPECT_EQ(hi, 7.999);

    TScanPoints b = std::move(a);
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(a.CapacityBytes(), 0u);
    EXPECT_EQ(b.Size(), 100'000u);
    EXPECT_EQ(b.View().front(), (TScanPoint{7.0, 0}));
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.CapacityBytes(), 0u);
    EXPECT_FALSE(b.XExtent(lo, hi));
}

TEST(ScanPoints, NoMemoryLeavesThePointsAsTheyWere)
{
    const TPointMemoryGuard ceiled(&CeiledMemory);
    // Read after the guard is installed, so it holds the function that was in force before.
    realMemory = ceiled.Previous();
    memoryCeiling = 64 * 1024;   // the first mapping only
    TScanPoints a;
    std::size_t added = 0;
    while (a.Append({1, 2}))
        ++added;
    const std::size_t full = a.Size();
    EXPECT_EQ(added, full);
    // The points fill exactly the capacity of the first mapping; the next growth goes over the
    // ceiling and is refused.
    EXPECT_EQ(full * sizeof(TScanPoint), a.CapacityBytes());
    EXPECT_FALSE(a.Reserve(full * 2));
    EXPECT_EQ(a.Size(), full);
    EXPECT_EQ(a[full - 1], (TScanPoint{1, 2}));
    memoryCeiling = 0;
    TScanPoints none;
    EXPECT_FALSE(none.Append({1, 2}));
    EXPECT_TRUE(none.Empty());
}
