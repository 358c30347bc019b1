/*
 * Implements Format, a small printf-like formatter over typed arguments, and the parameter texts
 * of receiver commands that are built on it. Format scans the pattern and reads a flag, width and
 * precision into a TFormatSpec. It then takes the next argument, Convert renders it through
 * IntText or FixedText, and width padding is added last. Conversions take their arguments strictly
 * in sequence, while "%%" and unknown or unfinished conversions take none. The helpers after
 * Format fix each command's pattern so callers do not repeat it.
 */
#include "core/receiver/paramformat.h"

#include <charconv>
#include <cmath>

namespace {

struct TFormatSpec {
    bool left = false;
    int width = -1;
    // The value -1 marks a precision that was not given; an explicit ".0" gives 0, which for f
    // means no decimals, for s an empty text, and for d no added zeros.
    int precision = -1;
    char conv = 0;   // lower case
};

std::string IntText(int64_t v, int precision)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    const bool negative = v < 0;
    const std::size_t digits = s.size() - (negative ? 1 : 0);
    // Precision counts digits only, so zeros are added after any minus sign; 42 with precision 5
    // gives "00042", while 12345 with precision 3 is unchanged.
    if (precision > 0 && digits < std::size_t(precision))
        s.insert(negative ? 1 : 0, std::size_t(precision) - digits, '0');
    return s;
}

int64_t TruncatedToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    // These bounds sit just inside the int64_t range, so the cast below never gets an out-of-range
    // value; infinities also end up here.
    if (t >= 9.2e18)
        return INT64_MAX;
    if (t <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(t);
}

// Fixed-point text, rounded half away from zero on the shortest decimal form of
// the value, so 1.005 (typed by a user) gives 1.01, not the 1.00 of its binary value.
std::string FixedText(double v, int decimals)
{
    // NaN and infinities skip the rounding and ignore the number of decimals.
    if (std::isnan(v))
        return "Nan";
    if (std::isinf(v))
        return v > 0 ? "+Inf" : "-Inf";
    char buf[400];
    // to_chars in fixed format without a precision gives the shortest digits that read back as the
    // same double, and rounding works on those digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    const std::string shortest(buf, r.ptr);
    const auto dot = shortest.find('.');
    std::string intPart = dot == std::string::npos ? shortest : shortest.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : shortest.substr(dot + 1);

    // The digits are joined into one run so that a carry can pass from the fraction into the
    // integer part. For example, 9.996 with 2 decimals gives "9996" with keep 3; the 6 rounds up,
    // 999 becomes 000 with a carry, and a leading 1 is inserted, giving "1000" and then "10.00".
    std::string digits = intPart + frac;
    std::size_t keep = intPart.size() + std::size_t(decimals);
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            std::size_t i = keep;
            while (i > 0) {
                --i;
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                    ++keep;
                }
            }
        }
    } else {
        // When there are too few digits, zeros are added: 1.5 with 3 decimals gives "15" padded to
        // "1500", which prints as "1.500".
        digits.append(keep - digits.size(), '0');
    }
    const std::size_t intLen = keep - std::size_t(decimals);
    std::string s = digits.substr(0, intLen);
    if (decimals > 0)
        s += '.' + digits.substr(intLen);
    // A value that rounds to zero prints without a sign.
    if (v < 0 && s.find_first_not_of("0.") != std::string::npos)
        s.insert(0, 1, '-');
    return s;
}

std::string Convert(const TFormatSpec &spec, const TFormatArg *arg)
{
    if (!arg)
        return {};
    const auto &value = arg->Value();
    switch (spec.conv) {
    case 'd': {
        int64_t v = 0;
        if (const auto *i = std::get_if<int64_t>(&value))
            v = *i;
        else if (const auto *d = std::get_if<double>(&value))
            v = TruncatedToInt(*d);
        else
            return std::get<std::string>(value);
        return IntText(v, spec.precision);
    }
    case 'f': {
        double v = 0;
        if (const auto *i = std::get_if<int64_t>(&value))
            v = double(*i);
        else if (const auto *d = std::get_if<double>(&value))
            v = *d;
        else
            return std::get<std::string>(value);
        return FixedText(v, spec.precision < 0 ? 2 : spec.precision);
    }
    case 's': {
        std::string s;
        if (const auto *i = std::get_if<int64_t>(&value))
            s = IntText(*i, -1);
        else if (const auto *d = std::get_if<double>(&value))
            s = FixedText(*d, 2);
        else
            s = std::get<std::string>(value);
        // Precision counts bytes, not characters.
        if (spec.precision >= 0 && s.size() > std::size_t(spec.precision))
            s.resize(std::size_t(spec.precision));
        return s;
    }
    default: return {};
    }
}

// Reads a run of decimal digits; caps absurd widths so a typo cannot allocate gigabytes.
int ReadNumber(std::string_view fmt, std::size_t &i)
{
    int n = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        // Digits past the cap are still consumed, so parsing continues after them.
        if (n < 1000)
            n = n * 10 + (fmt[i] - '0');
        ++i;
    }
    return n > 1000 ? 1000 : n;
}

}   // namespace

std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args)
{
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // start is kept so that an unknown or unfinished conversion can be copied out exactly as
        // written.
        const std::size_t start = i++;
        if (i < fmt.size() && fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        TFormatSpec spec;
        if (i < fmt.size() && fmt[i] == '-') {
            spec.left = true;
            ++i;
        }
        // Width is read only when a digit follows, so "%d" keeps width -1. A leading 0 is read as
        // part of the number, not as a zero-pad flag, which is why "%02D" pads with a blank.
        if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
            spec.width = ReadNumber(fmt, i);
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            spec.precision = ReadNumber(fmt, i);
        }
        // A pattern that ends inside a conversion is copied from its "%" to the end, and no
        // argument is taken.
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        const char conv = fmt[i] >= 'A' && fmt[i] <= 'Z' ? char(fmt[i] - 'A' + 'a') : fmt[i];
        ++i;
        // The unknown conversion is copied out with its flag and numbers, and no argument is used,
        // so later conversions still pair with their arguments in order.
        if (conv != 'd' && conv != 'f' && conv != 's') {
            out.append(fmt.substr(start, i - start));
            continue;
        }
        spec.conv = conv;
        // A missing argument gives nullptr and so an empty text, which the width still pads.
        const TFormatArg *arg = next != args.end() ? &*next++ : nullptr;
        std::string text = Convert(spec, arg);
        if (spec.width > 0 && text.size() < std::size_t(spec.width)) {
            const std::size_t pad = std::size_t(spec.width) - text.size();
            if (spec.left)
                text.append(pad, ' ');
            else
                text.insert(0, pad, ' ');
        }
        out += text;
    }
    return out;
}

std::string DecimalParam(int64_t value) { return Format("%d", {static_cast<long long>(value)}); }

std::string FlagParam(bool on) { return on ? "1" : "0"; }

// For example, type 3 and number 12 give "3,12", and type 1 and number 5 give "1,05".
std::string FilterParam(int type, int number) { return Format("%1D,%0.2D", {type, number}); }

std::string AGCStateParam(int mode, int time) { return Format("%1D,%0.2D", {mode, time}); }

std::string AGCParam(int mode, int time) { return Format("%d,%d", {mode, time}); }

std::string ChanParamBlank(int channel) { return Format("%02D", {channel}); }

std::string ChanParamZero(int channel) { return Format("%2.2D", {channel}); }

std::string BiteParam(int level, int test) { return Format("%d,%3.3d", {level, test}); }

std::string BiteParam(std::string_view level, std::string_view test)
{
    std::string s(level);
    s += ',';
    s += test;
    return s;
}

std::string ScanParam(int action, int direction) { return Format("%d,%d", {action, direction}); }

std::string SCCHParam(int firstChannel, int lastChannel, double dwellSeconds, bool cor)
{
    // For example, channels 0 and 99, a dwell of 2.5 s and COR on give "00,99,2.50,1".
    return Format("%2.2d,%2.2d,%2.2f,%s", {firstChannel, lastChannel, dwellSeconds, FlagParam(cor)});
}

std::string SCFRParam(double startKHz, double stopKHz, double stepKHz, double rateKHzPerSecond, bool cor)
{
    // Width pads only shorter texts, so large values print in full: 30000 kHz gives "30000.000K".
    // A step of 1.25 with "%3.1f" rounds half away from zero to "1.3K".
    return Format("%5.3fK,%5.3fK,%3.1fK,%3.2fK,%s;",
                  {startKHz, stopKHz, stepKHz, rateKHzPerSecond, FlagParam(cor)});
}

std::string BCONParam(int type, int number) { return Format("%d,%d", {type, number}); }
