/*
 * Converts between numbers and text with from_chars and to_chars, which ignore the locale. Parsing
 * trims spaces but not tabs, accepts one leading '+' and requires the whole text to convert.
 * Formatting pads on the left with blanks.
 */
#include "receiver/logic/textconv.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
std::string_view Trimmed(std::string_view t)
{
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    const auto e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}
}   // namespace

bool TextToDouble(std::string_view text, double &value)
{
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return false;
    const char *first = t.data();
    const char *last = t.data() + t.size();
    // from_chars rejects '+', so one is skipped before the conversion.
    if (*first == '+')
        ++first;
    double v = 0;
    // The fixed format takes no exponent, so "1e3" fails; isfinite then rejects inf and nan.
    const auto r = std::from_chars(first, last, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TextToInt(std::string_view text, int32_t &value)
{
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return false;
    const char *first = t.data();
    const char *last = t.data() + t.size();
    if (*first == '+')
        ++first;
    int32_t v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = v;
    return true;
}

int64_t KHzToHzTruncated(double kHz)
{
    // Values beyond int64_t are clamped to its limits instead of overflowing the cast.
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
    // Rounding is used because 2.010 times 1000 can come out just under 2010 and would otherwise
    // truncate to 2009.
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
    // If to_chars fails because the buffer is too small, the result is blanks only.
    // FormatFixed(7000.0, 9, 3) gives " 7000.000".
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}
