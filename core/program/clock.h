#pragma once
// Monotonic time and sleeps behind one interface, so time-outs and the knob's
// timed mode can be tested without waiting.
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t ElapsedMs() const = 0;   // monotonic, keeps running across midnight
    virtual void SleepMs(int ms) = 0;
};

// The clock in force; tests may install their own and must put the old one back.
IClock &Clock();
IClock *SetClock(IClock *clock);   // returns the previous one; nullptr restores the real clock
