#pragma once
// A program-wide service with a real implementation that tests may replace:
// the clock, the dialogs, the serial ports. Set returns the one it replaced,
// so the caller can put it back; nullptr puts the real one back.
#include <utility>

template <typename T> class TSeam {
public:
    constexpr explicit TSeam(T real) : real(real), current(real) {}
    T Get() const { return current; }
    T Set(T replacement) { return std::exchange(current, replacement ? replacement : real); }

private:
    T real;
    T current;
};
