/*
 * Reads characters at positions counted from 1, clamping to the text so no call indexes past its
 * end.
 */
#include "core/program/textpos.h"

#include <algorithm>

std::string CharsAt(std::string_view s, int64_t p, int64_t n)
{
    const auto size = static_cast<int64_t>(s.size());
    if (p < 1 || p > size || n <= 0)
        return {};
    // substr clamps the count itself: CharsAt("ABCDE", 4, 5) gives "DE".
    return std::string(
        s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(std::min(n, size))));
}

std::string CharsFrom(std::string_view s, int64_t p) { return CharsAt(s, p, static_cast<int64_t>(s.size())); }

char CharAt(std::string_view s, int64_t p)
{
    if (p < 1 || p > static_cast<int64_t>(s.size()))
        return '\0';
    return s[static_cast<std::size_t>(p - 1)];
}

int64_t PosOf(std::string_view what, std::string_view s)
{
    const std::size_t p = s.find(what);
    // An empty `what` is found at index 0, giving position 1.
    return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
