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
#include <string>
#include <string_view>

#include "core/windows/scanpoints.h"

struct TBandScanSetup {
    int32_t Start = 0, Stop = 0, Step = 0;         // Hz
    int32_t Mode = -1, Bandwidth = -1, AGC = -1;   // list indexes
    bool operator==(const TBandScanSetup &) const = default;
};

// "Scan-<DD-MM-YYYY-hh-mm-ss>-<start>-<stop>.csv", the name the save dialog offers.
QString BandScanFileName(const QDateTime &when, int32_t start, int32_t stop);

std::string BandScanSetupLine(const TBandScanSetup &setup);   // without the line feed
std::string BandScanPointLine(double mhz, double dbuv);       // without the line feed
void AppendBandScanPointLine(std::string &out, double mhz, double dbuv);

enum class TSetupLine {
    Ok,
    NoSetup,     // the line does not hold "SETUP"
    BadValues,   // not six integers where they belong
};
TSetupLine ParseBandScanSetupLine(std::string_view line, TBandScanSetup &setup);
// The fields before and after the first ";" as numbers; further fields are ignored.
bool ParseBandScanPointLine(std::string_view line, TScanPoint &point);
// Its two ways, apart so that tests can hold them to the same points. The fast
// one reads only a line of the shape the window writes ("07.050000;038": each
// number digits, a "." with digits, a "-" before it, fifteen digits at most)
// and says false for any other line, a point or not; the general one decides
// every line.
bool ParseBandScanPointLineFast(std::string_view line, TScanPoint &point);
bool ParseBandScanPointLineGeneral(std::string_view line, TScanPoint &point);

enum class TBandScanStatus {
    Ok,
    FirstLineUnreadable,   // no first line: empty or unreadable file
    NoSetup,
    BadSetup,
    ReadError,     // a later line could not be read; Points holds those before it
    BadPoint,      // a point line that is not two numbers; Points is empty
    OutOfMemory,   // no memory for the next point; Points is empty
};

// Longer than any line the window writes by far: such a line is not a point.
inline constexpr std::size_t MaxBandScanLineLength = 1024;

struct TBandScanLoad {
    TBandScanStatus Status = TBandScanStatus::Ok;
    TBandScanSetup Setup;
    TScanPoints Points;
    std::size_t Line = 0;   // number of the line that ended the load, counted from 1
};

// Loading a file from its bytes as they are read, in pieces of any size; the
// points go straight into the load's array. Lines end at a line feed (a CR
// before it is dropped); the last one may lack it.
class TBandScanReader {
public:
    // The next bytes of the file; false once the load has ended (a bad line).
    bool Feed(std::string_view bytes);
    // After the last bytes, or when reading failed (readError): the outcome.
    TBandScanLoad Finish(bool readError = false);
    // Room for this many points at once (a guess from the file's size).
    void Expect(std::size_t points) { r.Points.Reserve(points); }

private:
    void TakeLine(std::string_view line);
    void End(TBandScanStatus status);

    TBandScanLoad r;
    std::string partial;   // a line begun in an earlier piece
    bool ended = false;
    bool setupRead = false;
};

// A whole file in memory.
TBandScanLoad LoadBandScanText(std::string_view text);
