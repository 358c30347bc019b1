#pragma once
// Parameter texts of receiver commands.
//
// Format() follows the formatting rules the receiver protocol was written
// with: "%[-][width][.precision]<conv>", conversion letters in either case.
//   d  integer; width pads on the left with blanks, precision pads the digits
//      with leading zeros ("%02D" of 5 is " 5", "%2.2D" and "%0.2D" give "05",
//      "%3.3d" gives "005", "%.3d" of -5 gives "-005").
//   f  fixed-point real with `precision` decimals (2 when none is given),
//      rounded half away from zero; the decimal separator is always ".".
//   s  text; a precision cuts it to that many characters.
//   %% a percent sign.
// "-" pads on the right instead. An argument of another kind is converted
// (an integer for f, a real truncated toward zero for d, a number as decimal
// text for s); a missing argument gives an empty conversion. An unknown
// conversion is copied as it stands. Nothing here depends on the C locale.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

class TFormatArg {
public:
    TFormatArg(int v) : value(int64_t(v)) {}
    TFormatArg(long v) : value(int64_t(v)) {}
    TFormatArg(long long v) : value(int64_t(v)) {}
    TFormatArg(unsigned v) : value(int64_t(v)) {}
    TFormatArg(double v) : value(v) {}
    TFormatArg(const char *v) : value(std::string(v ? v : "")) {}
    TFormatArg(std::string v) : value(std::move(v)) {}
    TFormatArg(std::string_view v) : value(std::string(v)) {}
    TFormatArg(bool) = delete;   // say "1"/"0" (FlagParam) instead of guessing

    const std::variant<int64_t, double, std::string> &Value() const { return value; }

private:
    std::variant<int64_t, double, std::string> value;
};

std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args);

// ---- The parameters of the command words in commands.h

// Plain decimal, "-" when negative: F (Hz), M, BFO, CORL, G, RFAMP, REM.
std::string DecimalParam(int64_t value);
// "1" or "0": SQU, MUTE, FLG, CHGF and the COR choice of the scan commands.
std::string FlagParam(bool on);
// B: filter type and number, "%1D,%0.2D" (1,05).
std::string FilterParam(int type, int number);
// AGC when a stored state is restored: "%1D,%0.2D" (0,02).
std::string AGCStateParam(int mode, int time);
// AGC from the panel keys: mode and time in plain decimal (0,2).
std::string AGCParam(int mode, int time);
// CHAN from the CHAN and STORE keys and the channel-list update: "%02D" (" 7").
std::string ChanParamBlank(int channel);
// CHAN from the knob and the mouse wheel: "%2.2D" ("07").
std::string ChanParamZero(int channel);
// BITE: level and test, "%d,%3.3d" (2,001); with texts (a test number as the
// receiver named it, or already formatted), joined as they are (4,012).
std::string BiteParam(int level, int test);
std::string BiteParam(std::string_view level, std::string_view test);
// SCAN: action (0 stop, 1 frequency, 2 channel) and direction (0 up, 1 down).
std::string ScanParam(int action, int direction);
// SCCH: "%2.2d,%2.2d,%2.2f,%s" (00,99,1.00,0).
std::string SCCHParam(int firstChannel, int lastChannel, double dwellSeconds, bool cor);
// SCFR: "%5.3fK,%5.3fK,%3.1fK,%3.2fK,%s;" (15.000K,30000.000K,1.0K,0.50K,0;).
std::string SCFRParam(double startKHz, double stopKHz, double stepKHz, double rateKHzPerSecond, bool cor);
// QBCON: filter type and number in plain decimal (1,1).
std::string BCONParam(int type, int number);
