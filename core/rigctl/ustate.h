#pragma once
// The fixed "dump_state" answer of the rig-control server: what this receiver
// can do, in the layout rig-control clients read at connection time.
#include <array>
#include <string_view>

inline constexpr std::size_t DumpStateLineCount = 40;
extern const std::array<std::string_view, DumpStateLineCount> DumpStateLines;
