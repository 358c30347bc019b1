#pragma once
// Texts and geometry of the front-panel display, computed from plain values so
// they can be checked without a window.
#include <QString>
#include <cstdint>

struct TRXState;

namespace DisplayFormat {

// Nine positions, 3 decimals, blank-padded: 15 kHz gives "   15.000".
QString FrequencyText(int32_t freqHz);

QString ModeText(int32_t mode);         // "AUX" .. "ISB/L", else "???"
QString AGCTimeText(int32_t agcTime);   // "SHORT" .. "LK11n", else "???"

// The four texts of line 1 as the receiver state calls for them.
struct TLine1Texts {
    QString Mode, AgcMode, AgcTime, Squelch;
};
TLine1Texts Line1From(const TRXState &s);

// BFO offset, e.g. "+1.50KHz"; bandwidth, e.g. "3.00KHz" or "12.0KHz"; antenna "A 1" or "  1".
QString BFOText(int32_t bfoHz);
QString BandwidthText(int32_t bwHz);
QString AntennaText(int32_t rfAmp, int32_t antenna);

QString FormatLine1(QString modeText, const QString &agcModeText, const QString &agcTimeText,
                    const QString &sqText);
// The BFO field is shown in CW (mode 5) only.
QString FormatLine2(const QString &bwText, const QString &bfoText, const QString &antText, int32_t mode);

// Item of the AGC list: 5 for manual, else mode x 3 + time.
int AGCListIndex(int32_t agcMode, int32_t agcTime);

// Nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double x);

// Angle (radians, clockwise on screen) of the IF-gain/squelch pointer for a code 0..255.
double KnobPointerAngle(int32_t value);

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint &) const = default;
};
// Top-left of the pointer dot on a knob of the given geometry; the dot's width
// centres it in both directions.
TPoint KnobPointerPos(int knobLeft, int knobTop, int knobWidth, int knobHeight, int dotWidth, int32_t value);

// "10kHz/t" for 10000 Hz per turn (whole kHz).
QString KHzPerTurnText(int32_t hzPerTurn);

// "Ombrix <version> - <port> / <speed>[ / <address>]".
QString MainCaption(const QString &version, const QString &portName, int32_t speed, int32_t numAddrChars,
                    int32_t rxAddress);

// Address digits: one leading blank below 10.
QString AddressText(int32_t address);

// Font height of a scaled window: the smaller of |X| and |Y| with 64-bit products.
int32_t MagnifiedFontHeight(int32_t designHeight, int32_t clientWidth, int32_t clientHeight,
                            int32_t designClientWidth, int32_t designClientHeight, int32_t magnification,
                            bool magnify);

// Display colour (0x00BBGGRR) of a colour name; unknown names give black.
inline constexpr uint32_t LCDBlack = 0x000000, LCDBlue = 0xFF0000, LCDYellow = 0x00FDFF;
uint32_t LCDColorValue(const QString &name);

}   // namespace DisplayFormat
