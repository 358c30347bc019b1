#include "core/windows/bandscanfile.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/program/textconv.h"
#include "core/receiver/paramformat.h"

QString BandScanFileName(const QDateTime &when, int32_t start, int32_t stop)
{
    return QStringLiteral("Scan-%1-%2-%3.csv")
        .arg(when.toString(QStringLiteral("dd-MM-yyyy-HH-mm-ss")))
        .arg(start)
        .arg(stop);
}

std::string BandScanSetupLine(const TBandScanSetup &s)
{
    return Format("\"SETUP\";\"%d:%d:%d:%d:%d:%d:\"", {s.Start, s.Stop, s.Step, s.Mode, s.Bandwidth, s.AGC});
}

namespace {

// `value` rounded to `decimals` places, with at least `intDigits` digits
// before the point and a minus sign before negative values.
void AppendPattern(std::string &out, double value, int intDigits, int decimals, double scale)
{
    const double scaled = std::round(std::fabs(value) * scale);
    if (!std::isfinite(scaled)) {
        out += FormatFixed(value, 0, decimals);   // beyond any frequency or level
        return;
    }
    if (value < 0 && scaled != 0)
        out += '-';
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, scaled / scale, std::chars_format::fixed, decimals);
    const std::string_view digits(buf, std::size_t(r.ptr - buf));
    const std::size_t point = digits.find('.');
    const std::size_t intLen = point == std::string_view::npos ? digits.size() : point;
    if (intLen < std::size_t(intDigits))
        out.append(std::size_t(intDigits) - intLen, '0');
    out += digits;
}

}   // namespace

void AppendBandScanPointLine(std::string &out, double mhz, double dbuv)
{
    AppendPattern(out, mhz, 2, 6, 1e6);
    out += ';';
    AppendPattern(out, dbuv, 3, 0, 1);
}

std::string BandScanPointLine(double mhz, double dbuv)
{
    std::string line;
    AppendBandScanPointLine(line, mhz, dbuv);
    return line;
}

TSetupLine ParseBandScanSetupLine(std::string_view line, TBandScanSetup &setup)
{
    line = Trim(line, "\r", TTrimEnds::Back);
    if (line.find("SETUP") == std::string_view::npos)
        return TSetupLine::NoSetup;
    // The values follow the first ";" and the double quote after it.
    std::string_view rest = line;
    if (const auto semi = line.find(';'); semi != std::string_view::npos)
        rest = line.substr(std::min(line.size(), semi + 2));
    int32_t v[6] = {};
    for (int i = 0; i < 6; ++i) {
        // The last value may also end at the closing double quote.
        const auto end = i < 5 ? rest.find(':') : rest.find_first_of(":\"");
        if (end == std::string_view::npos)
            return TSetupLine::BadValues;
        if (!TextToInt(rest.substr(0, end), v[i]))
            return TSetupLine::BadValues;
        rest.remove_prefix(end + 1);
    }
    setup = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return TSetupLine::Ok;
}

namespace {

// Every power of ten a double holds exactly, up to the most digits ReadPlainNumber takes.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int MaxPlainDigits = 15;   // 10^15 < 2^53: the digits are an exact double

// An optional "-", digits, and a "." with digits after it, from `p` on; `p`
// then stands past it. Whole digits below 2^53 divided by an exact power of
// ten is one correctly rounded division: the double nearest to the decimal,
// as from_chars reads it. False for any other shape, with `p` unchanged.
bool ReadPlainNumber(const char *&p, const char *end, double &value)
{
    const char *q = p;
    const bool negative = q != end && *q == '-';
    q += negative;
    uint64_t digits = 0;
    const auto readDigits = [&q, end, &digits] {
        const char *first = q;
        for (; q != end && unsigned(*q - '0') < 10; ++q)
            digits = digits * 10 + unsigned(*q - '0');
        return q - first;
    };
    const std::ptrdiff_t whole = readDigits();
    std::ptrdiff_t decimals = 0;
    if (q != end && *q == '.') {
        ++q;
        decimals = readDigits();
        if (decimals == 0)
            return false;
    }
    if (whole == 0 || whole + decimals > MaxPlainDigits)
        return false;
    const double v = double(digits) / ExactPowersOfTen[decimals];
    value = negative ? -v : v;
    p = q;
    return true;
}

}   // namespace

bool ParseBandScanPointLine(std::string_view line, TScanPoint &point)
{
    // Without its CRs, as the general reading takes it, a line of another system reads fast too.
    line = Trim(line, "\r", TTrimEnds::Back);
    return ParseBandScanPointLineFast(line, point) || ParseBandScanPointLineGeneral(line, point);
}

bool ParseBandScanPointLineFast(std::string_view line, TScanPoint &point)
{
    const char *p = line.data();
    const char *end = p + line.size();
    TScanPoint q;
    if (!ReadPlainNumber(p, end, q.X) || p == end || *p != ';')
        return false;
    ++p;
    if (!ReadPlainNumber(p, end, q.Y) || p != end)
        return false;
    point = q;
    return true;
}

bool ParseBandScanPointLineGeneral(std::string_view line, TScanPoint &point)
{
    line = Trim(line, "\r", TTrimEnds::Back);
    const auto semi = line.find(';');
    if (semi == std::string_view::npos)
        return false;
    std::string_view second = line.substr(semi + 1);
    second = second.substr(0, second.find(';'));
    TScanPoint p;
    if (!TextToDouble(line.substr(0, semi), p.X) || !TextToDouble(second, p.Y))
        return false;
    point = p;
    return true;
}

void TBandScanReader::End(TBandScanStatus status)
{
    r.Status = status;
    ended = true;
    // A load that failed on a line leaves nothing half loaded.
    if (status == TBandScanStatus::BadPoint || status == TBandScanStatus::OutOfMemory)
        r.Points.Clear();
}

void TBandScanReader::TakeLine(std::string_view line)
{
    if (!setupRead) {
        setupRead = true;
        r.Line = 1;
        // What a line too long holds does not count, however it was read.
        if (line.size() > MaxBandScanLineLength) {
            const bool setup =
                line.substr(0, MaxBandScanLineLength + 1).find("SETUP") != std::string_view::npos;
            return End(setup ? TBandScanStatus::BadSetup : TBandScanStatus::NoSetup);
        }
        switch (ParseBandScanSetupLine(line, r.Setup)) {
        case TSetupLine::Ok: return;
        case TSetupLine::NoSetup: return End(TBandScanStatus::NoSetup);
        case TSetupLine::BadValues: return End(TBandScanStatus::BadSetup);
        }
    }
    ++r.Line;
    TScanPoint p;
    if (line.size() > MaxBandScanLineLength || !ParseBandScanPointLine(line, p))
        return End(TBandScanStatus::BadPoint);
    if (!r.Points.Append(p))
        End(TBandScanStatus::OutOfMemory);
}

bool TBandScanReader::Feed(std::string_view bytes)
{
    // Of a line that goes on in the next bytes, only as much as makes it too long.
    const auto keep = [this](std::string_view piece) {
        partial.append(
            piece.substr(0, MaxBandScanLineLength + 1 - std::min(partial.size(), MaxBandScanLineLength + 1)));
    };
    while (!ended && !bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            keep(bytes);
            return true;
        }
        const std::string_view piece = bytes.substr(0, lf);
        bytes.remove_prefix(lf + 1);
        if (partial.empty()) {
            TakeLine(piece);
        } else {
            keep(piece);
            TakeLine(partial);
            partial.clear();
        }
    }
    return !ended;
}

TBandScanLoad TBandScanReader::Finish(bool readError)
{
    if (!ended) {
        if (readError) {
            // The line being read when it failed does not count.
            ++r.Line;
            End(setupRead ? TBandScanStatus::ReadError : TBandScanStatus::FirstLineUnreadable);
        } else if (!partial.empty()) {
            TakeLine(partial);
        } else if (!setupRead) {
            r.Line = 1;
            End(TBandScanStatus::FirstLineUnreadable);
        }
    }
    partial.clear();
    ended = true;
    return std::move(r);
}

TBandScanLoad LoadBandScanText(std::string_view text)
{
    TBandScanReader reader;
    reader.Feed(text);
    return reader.Finish();
}
