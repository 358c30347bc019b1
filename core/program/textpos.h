#pragma once
// Reply fields are read at character positions counted from 1. These read as
// far as the text reaches, so a short or garbled reply gives short or empty
// fields instead of reading past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The n characters from position p; fewer at the end of the text, none when p
// is outside it or n is not positive.
std::string CharsAt(std::string_view s, int64_t p, int64_t n);
// Everything from position p to the end.
std::string CharsFrom(std::string_view s, int64_t p);
// The character at position p, NUL outside the text.
char CharAt(std::string_view s, int64_t p);
// Position of the first occurrence of `what`, 0 when there is none.
int64_t PosOf(std::string_view what, std::string_view s);
// True when the text is not empty and holds only the digits 0 to 9.
bool AllDigits(std::string_view s);
