#include "core/receiver/knobmath.h"

#include <cmath>
#include <numbers>

namespace Knob {

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;
// Far below one Hz, far above the error of a few double operations on angles.
constexpr double WholeTolerance = 1e-6;
}   // namespace

double PointerAngle(double dx, double dy) { return std::atan2(dy, dx) + Pi; }

double AngleChange(double prevAngle, double angle)
{
    double d = angle - prevAngle;
    // Across the seam the raw difference is off by a whole turn; both parts of
    // the move (before and after the seam) count.
    if (d < -Pi)
        d += TwoPi;   // crossed the seam going forward
    else if (d > Pi)
        d -= TwoPi;   // crossed it going back
    return d;
}

int32_t FixedStep(int32_t hzPerTurn, double change)
{
    const double hz = double(hzPerTurn) * change / TwoPi;
    if (!std::isfinite(hz))
        return 0;
    const double nudged = hz + (hz > 0 ? WholeTolerance : hz < 0 ? -WholeTolerance : 0.0);
    const double t = std::trunc(nudged);
    if (t > 2147483647.0)
        return 2147483647;
    if (t < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(t);
}

int64_t CapInterval(int64_t intervalMs)
{
    // A clock that went backwards must not look like a fast turn.
    if (intervalMs < 0 || intervalMs > 1000)
        return 1000;
    return intervalMs;
}

int32_t TimedRate(int64_t intervalMs)
{
    const int64_t ms = CapInterval(intervalMs);
    if (ms <= 25)
        return 10000;
    if (ms <= 200)
        return 1000;
    if (ms <= 500)
        return 100;
    if (ms <= 800)
        return 10;
    return 1;
}

int32_t TimedStep(int64_t intervalMs, double change)
{
    if (change > 0)
        return TimedRate(intervalMs);
    if (change < 0)
        return -TimedRate(intervalMs);
    return 0;
}

double StepChannelPos(double pos, int direction)
{
    if (direction == 0)
        return pos;
    // Kept on whole fifths so that five steps make exactly one channel.
    double p = std::round((pos + (direction > 0 ? 0.2 : -0.2)) * 5.0) / 5.0;
    if (p < 0.0)
        p = 99.0;
    else if (p > 99.0)
        p = 0.0;
    return p;
}

int32_t ChannelOfPos(double pos)
{
    if (!(pos >= 0.0))
        return 0;
    if (pos > 99.0)
        return 99;
    return static_cast<int32_t>(std::floor(pos + 1e-9));
}

int32_t WrapChannel(int32_t idx)
{
    idx %= 100;
    return idx < 0 ? idx + 100 : idx;
}

TTuneChange TuneUp(int32_t step)
{
    switch (step) {
    case 1: return {10, false, "10 Hz step selected."};
    case 10: return {100, false, "100 Hz step selected."};
    case 100:
    case 1000: return {1000, false, "1000 Hz step selected."};
    default: return {1, false, "1 Hz step selected."};
    }
}

TTuneChange TuneDown(int32_t step)
{
    switch (step) {
    case 1:
    case -1: return {-1, true, "Tuning disabled."};
    case 10: return {1, false, "1 Hz step selected."};
    case 100: return {10, false, "10 Hz step selected."};
    case 1000: return {100, false, "100 Hz step selected."};
    default: return {1, false, "1 Hz step selected."};
    }
}

int32_t NextKeyboardStep(int32_t step)
{
    switch (step) {
    case 1: return 10;
    case 10: return 100;
    case 100: return 1000;
    case 1000: return -1;
    default: return 1;
    }
}

int32_t StepBFO(int32_t bfoHz, int32_t knobStep)
{
    int64_t b = bfoHz;
    if (knobStep > 0)
        b += 10;
    else if (knobStep < 0)
        b -= 10;
    if (b > 9900)
        b = 9900;
    if (b < -9900)
        b = -9900;
    return static_cast<int32_t>(b);
}

int32_t ClampedFreq(int64_t freqHz, bool &clamped)
{
    clamped = false;
    if (freqHz > MaxFreqHz) {
        clamped = true;
        return MaxFreqHz;
    }
    if (freqHz < 0) {
        clamped = true;
        return 0;
    }
    return static_cast<int32_t>(freqHz);
}

}   // namespace Knob
