#pragma once
// The receiver's BITE tests: number, module group and what each one checks,
// as shown on the BITE line while a level runs.
#include <array>
#include <string>
#include <string_view>

struct TBiteTestEntry {
    std::string_view TestNo;   // three digits with leading zeros, "001"
    std::string_view Line1;    // module group, up to 21 characters
    std::string_view Line2;    // what the test checks, up to 21 characters
};

inline constexpr std::size_t BiteTestCount = 109;

// In ascending test-number order.
extern const std::array<TBiteTestEntry, BiteTestCount> BiteTests;

// Exact text search of BiteTests ("005" is found, "5" and "0005" are not);
// both lines are "unknown" for a number the table does not hold.
void LookupBiteTest(const std::string &testNo, std::string &line1, std::string &line2);
