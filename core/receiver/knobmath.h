#pragma once
// Arithmetic of the tuning knob, the TUNE keys and the wheels, kept apart from
// the widgets so it can be checked case by case.
#include <cstdint>

#include "core/receiver/rxstate.h"

namespace Knob {

// Angle of the pointer around the disc centre shifted to 0 .. 2*pi, and the change
// from the previous angle with the seam between 2*pi and 0 taken as a small step.
double PointerAngle(double dx, double dy);   // atan2(dy, dx) + pi
double AngleChange(double prevAngle, double angle);

// Fixed mode: hzPerTurn * change / 2*pi, truncated toward zero. Fractions are not
// carried; a result that misses a whole number by rounding noise counts as whole.
int32_t FixedStep(int32_t hzPerTurn, double change);

// Timed mode: the interval since the previous knob event (capped at 1000 ms)
// chooses the rate; the direction of the angle change gives the sign.
int64_t CapInterval(int64_t intervalMs);
int32_t TimedRate(int64_t intervalMs);
int32_t TimedStep(int64_t intervalMs, double change);

// The knob's channel selection: 0.2 of a channel per event, wrapping 0.0 <-> 99.0.
double StepChannelPos(double pos, int direction);
int32_t ChannelOfPos(double pos);

// Channel index stepped by a digit's weight, wrapped into 0 .. 99.
int32_t WrapChannel(int32_t idx);

// TUNE keys.
struct TTuneChange {
    int32_t Step;
    bool DisablesTuning;   // the "Tuning disabled." rows
    const char *Message;
};
TTuneChange TuneUp(int32_t step);
TTuneChange TuneDown(int32_t step);

// The keyboard's "/" cycle: 1, 10, 100, 1000, -1 (off), 1; anything else gives 1.
int32_t NextKeyboardStep(int32_t step);

// BFO adjustment: 10 Hz in the direction of the knob step, within +-9900 Hz.
int32_t StepBFO(int32_t bfoHz, int32_t knobStep);

// Frequency after a knob step, clamped into 0 .. MaxFreqHz; `clamped` tells
// whether the limit had to be applied.
int32_t ClampedFreq(int64_t freqHz, bool &clamped);

}   // namespace Knob
