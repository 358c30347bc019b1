/*
 * Parses and formats numbers through std::from_chars and std::to_chars, which ignore the locale,
 * and trims string views. TextToDouble and TextToInt share WholeNumber, which trims blanks, drops
 * one "+" and demands that the parser consume everything; the kHz helpers build on TextToDouble.
 */
#include "core/program/textconv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Built at compile time as codes 0 to 32; BlankAndControls keeps all 33, NUL included, because it
// is given the explicit size.
constexpr std::array<char, 33> BlankAndControlChars = [] {
    std::array<char, 33> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = char(i);
    return a;
}();

// The whole text, blanks around it and a leading "+" aside, as one number
// that `parse` (a from_chars) reads; `value` is kept when it is none.
template <typename T, typename Parse> bool WholeNumber(std::string_view text, T &value, Parse parse)
{
    // Only blanks are trimmed here, not tabs or other control characters.
    const std::string_view t = Trim(text);
    if (t.empty())
        return false;
    const char *first = t.data();
    const char *last = t.data() + t.size();
    if (*first == '+')
        ++first;
    T v{};
    const std::from_chars_result r = parse(first, last, v);
    // r.ptr must reach the end, so "12x" fails.
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = v;
    return true;
}

}   // namespace

const std::string_view BlankAndControls(BlankAndControlChars.data(), BlankAndControlChars.size());

std::string_view Trim(std::string_view s, std::string_view chars, TTrimEnds ends)
{
    // One character to drop, the usual case, is one compare: no search through the set.
    const auto drop = [chars](char c) {
        return chars.size() == 1 ? c == chars.front() : chars.find(c) != std::string_view::npos;
    };
    while (ends == TTrimEnds::Both && !s.empty() && drop(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && drop(s.back()))
        s.remove_suffix(1);
    return s;
}

bool TextToDouble(std::string_view text, double &value)
{
    double v = 0;
    const bool number = WholeNumber(text, v, [](const char *first, const char *last, double &d) {
        // The fixed format rejects an exponent such as "1e3"; "inf" and "nan" are parsed but fail
        // isfinite below.
        return std::from_chars(first, last, d, std::chars_format::fixed);
    });
    if (!number || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TextToInt(std::string_view text, int32_t &value)
{
    return WholeNumber(text, value, [](const char *first, const char *last, int32_t &i) {
        return std::from_chars(first, last, i, 10);
    });
}

int64_t KHzToHzTruncated(double kHz)
{
    // 14.2349 kHz gives 14234.9, truncated to 14234; values beyond the int64 range are clamped to
    // its ends.
    const double hz = std::trunc(1000.0 * kHz);
    if (hz > double(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    if (hz < double(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(hz);
}

bool KHzTextToHz(const std::string &text, int32_t &hz)
{
    double kHz = 0;
    if (!TextToDouble(text, kHz))
        return false;
    // "2.010" parses to slightly under 2.01, times 1000 is about 2009.9999, rounded to 2010; a
    // result outside int32 is refused.
    const double r = std::round(kHz * 1000.0);
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
        return false;
    hz = static_cast<int32_t>(r);
    return true;
}

std::string FormatFixed(double value, int width, int decimals)
{
    // to_chars ignores the C locale, which Qt sets from the environment.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A conversion that does not fit the buffer gives an empty text before the padding.
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    // FormatFixed(3.14159, 7, 2) gives "   3.14"; a longer text is never cut.
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}
