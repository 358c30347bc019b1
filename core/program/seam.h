#pragma once
// A program-wide service with a real implementation that tests may replace:
// the clock, the dialogs, the serial ports, the flush to disk, the file
// removal of the manager, the memory of the scan points, the screen area.
// Set returns the one it replaced, so the caller can put it back; an empty
// value (nullptr, an empty rectangle) puts the real one back.
#include <utility>

template <typename T> class TSeam {
public:
    constexpr explicit TSeam(T real) : real(real), current(real) {}
    T Get() const { return current; }
    T Set(T replacement) { return std::exchange(current, replacement == T{} ? real : replacement); }

private:
    T real;
    T current;
};
