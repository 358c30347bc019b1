#pragma once
// Number conversions with "." as the decimal separator whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>

// Decimal real, surrounding blanks allowed; false when the text is not a number.
bool TextToDouble(std::string_view text, double &value);
// Decimal integer, surrounding blanks allowed; false when the text is not a number.
bool TextToInt(std::string_view text, int32_t &value);
// kHz to Hz truncated toward zero (the panel's keypad entry).
int64_t KHzToHzTruncated(double kHz);
// kHz text to the nearest Hz: binary floating point must not turn 2.010 into 2009.
bool KHzTextToHz(const std::string &text, int32_t &hz);
// Fixed-point text with `decimals` digits and at least `width` characters, blank-padded on the left.
std::string FormatFixed(double value, int width, int decimals);
