/*
 * Writes and reads band-scan CSV files: a file name stamped with the time and the scanned range, a
 * quoted SETUP line of six colon-separated integers, and one "MHz;dBuV" line per point.
 * LoadBandScan pulls lines from a TLineSource callback and requires the first line to be a valid
 * SETUP line. It then parses each following line as a point and stops with a status at the first
 * read error, bad or overlong line, or point beyond MaxBandScanPoints. A bad or excess point
 * discards the points gathered so far. LoadBandScanText feeds the loader from an in-memory string
 * split at line feeds.
 */
#include "receiver/logic/bandscanfile.h"

#include <cmath>

#include "receiver/logic/paramformat.h"
#include "receiver/logic/textconv.h"

QString BandScanFileName(const QDateTime &when, int32_t start, int32_t stop)
{
    return QStringLiteral("Scan-%1-%2-%3.csv")
        .arg(when.toString(QStringLiteral("dd-MM-yyyy-HH-mm-ss")))
        .arg(start)
        .arg(stop);
}

std::string BandScanSetupLine(const TBandScanSetup &s)
{
    // Each value is followed by a colon, as ParseBandScanSetupLine expects when reading the line
    // back.
    return Format("\"SETUP\";\"%d:%d:%d:%d:%d:%d:\"", {s.Start, s.Stop, s.Step, s.Mode, s.Bandwidth, s.AGC});
}

namespace {

// `value` rounded to `decimals` places, with at least `intDigits` digits
// before the point and a minus sign before negative values.
std::string Pattern(double value, int intDigits, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(std::fabs(value) * scale);
    if (!std::isfinite(scaled))
        return FormatFixed(value, 0, decimals);   // beyond any frequency or level
    // The sign is kept only when the rounded magnitude is nonzero, so -0.4 at 0 decimals prints as
    // zeros with no minus sign.
    const bool negative = value < 0 && scaled != 0;
    std::string digits = FormatFixed(scaled / scale, 0, decimals);
    const std::size_t point = digits.find('.');
    const std::size_t intLen = point == std::string::npos ? digits.size() : point;
    // Example: 7.1 with intDigits 2 has the one-digit integer part "7", which is padded to "07".
    if (intLen < std::size_t(intDigits))
        digits.insert(0, std::size_t(intDigits) - intLen, '0');
    return negative ? "-" + digits : digits;
}

std::string_view Trimmed(std::string_view s)
{
    // Only trailing carriage returns are stripped, so files with CRLF line ends read like LF
    // files.
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

}   // namespace

std::string BandScanPointLine(double mhz, double dbuv)
{
    return Pattern(mhz, 2, 6) + ";" + Pattern(dbuv, 3, 0);
}

TSetupLine ParseBandScanSetupLine(std::string_view line, TBandScanSetup &setup)
{
    line = Trimmed(line);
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
        if (!TextToInt(std::string(rest.substr(0, end)), v[i]))
            return TSetupLine::BadValues;
        rest.remove_prefix(end + 1);
    }
    setup = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return TSetupLine::Ok;
}

bool ParseBandScanPointLine(std::string_view line, TScanPoint &point)
{
    line = Trimmed(line);
    const auto semi = line.find(';');
    if (semi == std::string_view::npos)
        return false;
    std::string_view second = line.substr(semi + 1);
    // The second field stops at any further ";", so extra columns are ignored.
    second = second.substr(0, second.find(';'));
    TScanPoint p;
    // The result goes through p, so the caller's point is left untouched when either field fails
    // to parse.
    if (!TextToDouble(std::string(line.substr(0, semi)), p.X) || !TextToDouble(std::string(second), p.Y))
        return false;
    point = p;
    return true;
}

TBandScanLoad LoadBandScan(const TLineSource &next)
{
    TBandScanLoad r;
    std::string line;
    r.Line = 1;
    // Empty text makes LoadBandScanText report End at once, which lands here as
    // FirstLineUnreadable.
    if (next(line) != TLineRead::Line) {
        r.Status = TBandScanStatus::FirstLineUnreadable;
        return r;
    }
    switch (ParseBandScanSetupLine(line, r.Setup)) {
    case TSetupLine::Ok: break;
    case TSetupLine::NoSetup: r.Status = TBandScanStatus::NoSetup; return r;
    case TSetupLine::BadValues: r.Status = TBandScanStatus::BadSetup; return r;
    }
    for (;;) {
        ++r.Line;
        const TLineRead got = next(line);
        if (got == TLineRead::End) {
            // Line is counted before each read, so it is undone at the end to name the last line
            // actually read; on an error it names the failing line.
            --r.Line;
            return r;
        }
        if (got == TLineRead::Error) {
            r.Status = TBandScanStatus::ReadError;
            return r;
        }
        TScanPoint p;
        if (line.size() > MaxBandScanLineLength || !ParseBandScanPointLine(line, p)) {
            r.Status = TBandScanStatus::BadPoint;
            r.Points.clear();
            return r;
        }
        // The limit is checked before pushing, so MaxBandScanPoints points are accepted and one
        // more valid line fails the whole load.
        if (r.Points.size() >= MaxBandScanPoints) {
            r.Status = TBandScanStatus::TooManyPoints;
            r.Points.clear();
            return r;
        }
        r.Points.push_back(p);
    }
}

TBandScanLoad LoadBandScanText(std::string_view text)
{
    return LoadBandScan([&text](std::string &line) {
        if (text.empty())
            return TLineRead::End;
        const auto lf = text.find('\n');
        line.assign(text.substr(0, lf));
        // A last line without a line feed is taken whole. A text ending in a line feed yields no
        // extra empty line, since the empty rest then returns End.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        return TLineRead::Line;
    });
}
