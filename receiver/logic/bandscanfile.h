#pragma once
// The band-scan CSV file: a set-up line, then one line per point, each ended
// by a line feed, "." as the decimal separator whatever the locale.
//   "SETUP";"15000:29999999:1000:3:-1:1:"
//   07.050000;038
// The set-up line holds start, stop and step in Hz and the item indexes of
// the mode, bandwidth and AGC lists (-1: nothing selected); a point line the
// frequency in MHz with six decimals and the level in whole dBuV.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TBandScanSetup {
    int32_t Start = 0, Stop = 0, Step = 0;         // Hz
    int32_t Mode = -1, Bandwidth = -1, AGC = -1;   // list indexes
    bool operator==(const TBandScanSetup &) const = default;
};

struct TScanPoint {
    double X = 0;   // MHz
    double Y = 0;   // dBuV
    bool operator==(const TScanPoint &) const = default;
};

// "Scan-<DD-MM-YYYY-hh-mm-ss>-<start>-<stop>.csv", the name the save dialog offers.
QString BandScanFileName(const QDateTime &when, int32_t start, int32_t stop);

std::string BandScanSetupLine(const TBandScanSetup &setup);   // without the line feed
std::string BandScanPointLine(double mhz, double dbuv);       // without the line feed

enum class TSetupLine {
    Ok,
    NoSetup,     // the line does not hold "SETUP"
    BadValues,   // not six integers where they belong
};
TSetupLine ParseBandScanSetupLine(std::string_view line, TBandScanSetup &setup);
// The fields before and after the first ";" as numbers; further fields are ignored.
bool ParseBandScanPointLine(std::string_view line, TScanPoint &point);

// Loading a whole file, line by line from `next`, which gives each line
// without its line feed (a CR before it is dropped here).
enum class TLineRead { Line, End, Error };
using TLineSource = std::function<TLineRead(std::string &line)>;

enum class TBandScanStatus {
    Ok,
    FirstLineUnreadable,   // no first line: empty or unreadable file
    NoSetup,
    BadSetup,
    ReadError,       // a later line could not be read; Points holds those before it
    BadPoint,        // a point line that is not two numbers; Points is empty
    TooManyPoints,   // more than MaxBandScanPoints; Points is empty
};

// More points than any scan the window can run in a reasonable time; a
// larger file is refused rather than filling the memory.
inline constexpr std::size_t MaxBandScanPoints = 2'000'000;
// Longer than any line the window writes by far: such a line is not a point.
inline constexpr std::size_t MaxBandScanLineLength = 1024;

struct TBandScanLoad {
    TBandScanStatus Status = TBandScanStatus::Ok;
    TBandScanSetup Setup;
    std::vector<TScanPoint> Points;
    std::size_t Line = 0;   // number of the line that ended the load, counted from 1
};

TBandScanLoad LoadBandScan(const TLineSource &next);
// The same from a text in memory (lines ended by LF; a last line may lack it).
TBandScanLoad LoadBandScanText(std::string_view text);
