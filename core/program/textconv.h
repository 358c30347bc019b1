#pragma once
// Number conversions with "." as the decimal separator whatever the locale,
// and the trimming of texts.
#include <cstdint>
#include <string>
#include <string_view>

enum class TTrimEnds : uint8_t { Both, Back };
// `s` without the characters of `chars` at both ends, or at its end only.
std::string_view Trim(std::string_view s, std::string_view chars = " ", TTrimEnds ends = TTrimEnds::Both);
// The blank and the control characters before it (codes 0 to 32).
extern const std::string_view BlankAndControls;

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
