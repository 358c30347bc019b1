#include "core/receiver/displayformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/program/textconv.h"
#include "core/receiver/rxstate.h"

namespace DisplayFormat {

namespace {

QString Fixed(double value, int width, int decimals)
{
    return QString::fromStdString(FormatFixed(value, width, decimals));
}

// A width right-aligns and never cuts a longer text.
QString W(const QString &s, int width) { return s.rightJustified(width, QChar(' '), false); }

}   // namespace

// Hz become kHz with three decimals in nine positions: 14250000 fills them exactly as "14250.000".
QString FrequencyText(int32_t freqHz) { return Fixed(freqHz / 1000.0, 9, 3); }

QString ModeText(int32_t mode)
{
    static const char *const names[] = {"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISB/U", "ISB/L"};
    // names is indexed by the mode value itself, so its order must follow the RxMode numbering.
    return mode >= RxMode::AUX && mode <= RxMode::ISBLower ? QString::fromLatin1(names[mode])
                                                           : QStringLiteral("???");
}

QString AGCTimeText(int32_t agcTime)
{
    static const char *const names[] = {"SHORT", "MED", "LONG", "LK11d", "LK11n"};
    return agcTime >= AgcTime::Short && agcTime <= AgcTime::Lk11n ? QString::fromLatin1(names[agcTime])
                                                                  : QStringLiteral("???");
}

TLine1Texts Line1From(const TRXState &s)
{
    TLine1Texts t;
    t.Mode = ModeText(s.Mode);
    t.AgcTime = AGCTimeText(s.AGCTime);
    switch (s.AGCMode) {
    case AgcMode::Auto: break;
    case AgcMode::Manual:
        t.AgcMode = QStringLiteral("MAN");
        t.AgcTime.clear();   // manual gain has no AGC time
        break;
    case AgcMode::AutoManual: t.AgcMode = QStringLiteral("MAN"); break;
    default: t.AgcMode = QStringLiteral("???"); break;
    }
    // The squelch mark appears only with automatic AGC, even when squelch is on.
    if (s.SquelchOn && s.AGCMode == AgcMode::Auto)
        t.Squelch = QStringLiteral("SQ");
    return t;
}

QString BFOText(int32_t bfoHz)
{
    // Single precision, as the receiver's display shows it.
    const float kHz = static_cast<float>(bfoHz) / 1000.0f;
    QString s = Fixed(static_cast<double>(kHz), 4, 2) + QStringLiteral("KHz");
    // 1500 gives "+1.50KHz". A negative value keeps the minus sign of the number, and zero gets no
    // sign.
    if (bfoHz > 0)
        s.prepend(QChar('+'));
    return s;
}

QString BandwidthText(int32_t bwHz)
{
    const float kHz = static_cast<float>(bwHz) / 1000.0f;
    // One decimal from 10 kHz up keeps four characters: 3000 gives "3.00", 12000 gives "12.0".
    return Fixed(static_cast<double>(kHz), 4, bwHz >= 10000 ? 1 : 2) + QStringLiteral("KHz");
}

QString AntennaText(int32_t rfAmp, int32_t antenna)
{
    return (rfAmp > 0 ? QStringLiteral("A ") : QStringLiteral("  ")) + QString::number(antenna);
}

QString FormatLine1(QString modeText, const QString &agcModeText, const QString &agcTimeText,
                    const QString &sqText)
{
    // Two-letter modes get a trailing blank so they sit left in the width-4 field. "AM" becomes "
    // AM " rather than "  AM".
    if (modeText.size() == 2)
        modeText += QChar(' ');
    // An empty AGC mode is the automatic case, showing only the time. An empty time is the manual
    // case, showing only "MAN". With both present, the time comes first and the mode follows in
    // three positions.
    if (agcModeText.isEmpty())
        return W(modeText, 4) + QStringLiteral("       ") + W(agcTimeText, 5) + QStringLiteral("  ") +
               W(sqText, 2);
    if (agcTimeText.isEmpty())
        return W(modeText, 4) + QStringLiteral("      ") + W(agcModeText, 5) + QStringLiteral("    ") +
               W(sqText, 2);
    return W(modeText, 4) + QStringLiteral("    ") + W(agcTimeText, 5) + QChar(' ') + W(agcModeText, 3) +
           QChar(' ') + W(sqText, 2);
}

QString FormatLine2(const QString &bwText, const QString &bfoText, const QString &antText, int32_t mode)
{
    const QString bfo = mode == RxMode::CW ? bfoText : QString();
    return W(bwText, 7) + QChar(' ') + W(bfo, 8) + QChar(' ') + W(antText, 3);
}

int AGCListIndex(int32_t agcMode, int32_t agcTime)
{
    if (agcMode == AgcMode::Manual)
        return 5;   // the one "MAN" item
    // The product is taken in 64 bits before narrowing to int. Manual returns 5 whatever the time
    // is.
    return static_cast<int>(static_cast<int64_t>(agcMode) * 3 + agcTime);
}

int64_t RoundHalfEven(double x)
{
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff < 0.5)
        return static_cast<int64_t>(f);
    if (diff > 0.5)
        return static_cast<int64_t>(f) + 1;
    const auto lower = static_cast<int64_t>(f);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -0.5, the floor is -1 and
    // -1 % 2 is -1, so the result is 0.
    return lower % 2 == 0 ? lower : lower + 1;
}

double KnobPointerAngle(int32_t value)
{
    // 112.5 degrees plus up to 315 degrees.
    return 1.963495408 + 5.497787144 * value / 255.0;
}

TPoint KnobPointerPos(int knobLeft, int knobTop, int knobWidth, int knobHeight, int dotWidth, int32_t value)
{
    const double a = KnobPointerAngle(value);
    const double r = 0.35 * knobWidth;
    TPoint p;
    // Knob 0,0,100,100 with dot 10 and code 0: r is 35, cos and sin give -13.39 and 32.34, which
    // round to -13 and 32. The result is X = 50 - 13 - 5 = 32 and Y = 50 + 32 - 5 = 77.
    p.X = knobLeft + knobWidth / 2 + static_cast<int>(RoundHalfEven(r * std::cos(a))) - dotWidth / 2;
    p.Y = knobTop + knobHeight / 2 + static_cast<int>(RoundHalfEven(r * std::sin(a))) - dotWidth / 2;
    return p;
}

QString KHzPerTurnText(int32_t hzPerTurn)
{
    // Integer division drops the fraction: 2500 gives "2kHz/t".
    return QString::number(hzPerTurn / 1000) + QStringLiteral("kHz/t");
}

QString MainCaption(const QString &version, const QString &portName, int32_t speed, int32_t numAddrChars,
                    int32_t rxAddress)
{
    QString s = QStringLiteral("Ombrix ") + version + QStringLiteral(" - ") + portName +
                QStringLiteral(" / ") + QString::number(speed);
    // The address is shown only when the link uses address characters.
    if (numAddrChars > 0)
        s += QStringLiteral(" / ") + QString::number(rxAddress);
    return s;
}

QString AddressText(int32_t address)
{
    const QString s = QString::number(address);
    return address < 10 ? QChar(' ') + s : s;
}

int32_t MagnifiedFontHeight(int32_t designHeight, int32_t clientWidth, int32_t clientHeight,
                            int32_t designClientWidth, int32_t designClientHeight, int32_t magnification,
                            bool magnify)
{
    if (designClientWidth == 0 || designClientHeight == 0)
        return std::abs(designHeight);   // nothing to scale from
    const int64_t f = designHeight;
    int64_t x, y;
    if (magnify) {
        // 64-bit products keep height x width x magnification from overflowing. Design height -12,
        // client 800x600, design 400x300 and 150% give -36 on both axes, so the result is 36. The
        // result is never negative.
        x = f * clientWidth * magnification / (int64_t{designClientWidth} * 100);
        y = f * clientHeight * magnification / (int64_t{designClientHeight} * 100);
    } else {
        x = f * clientWidth / designClientWidth;
        y = f * clientHeight / designClientHeight;
    }
    return static_cast<int32_t>(std::min(std::llabs(x), std::llabs(y)));
}

uint32_t LCDColorValue(const QString &name)
{
    // Exact, case-sensitive names; anything else is black.
    if (name == QLatin1String("blue"))
        return LCDBlue;
    if (name == QLatin1String("yellow"))
        return LCDYellow;
    return LCDBlack;
}

}   // namespace DisplayFormat
