#pragma once
// The band scan's curve as the window keeps it: every point in curve order,
// two doubles each, in memory of its own that grows without copying and goes
// back to the system as soon as the curve is cleared.
#include <cstddef>
#include <span>

struct TScanPoint {
    double X = 0;   // MHz
    double Y = 0;   // dBuV
    bool operator==(const TScanPoint &) const = default;
};

class TScanPoints {
public:
    TScanPoints() = default;
    ~TScanPoints();
    TScanPoints(TScanPoints &&other) noexcept;
    TScanPoints &operator=(TScanPoints &&other) noexcept;
    TScanPoints(const TScanPoints &) = delete;
    TScanPoints &operator=(const TScanPoints &) = delete;

    // False, and nothing changed, when the memory for it cannot be had.
    bool Append(const TScanPoint &p);
    bool Reserve(std::size_t points);
    // Empties the curve and gives its memory back.
    void Clear();

    std::size_t Size() const { return size; }
    bool Empty() const { return size == 0; }
    const TScanPoint &operator[](std::size_t i) const { return data[i]; }
    std::span<const TScanPoint> View() const { return {data, size}; }
    std::size_t CapacityBytes() const { return capacity * sizeof(TScanPoint); }
    // The frequency range of the points; false when there are none.
    bool XExtent(double &lo, double &hi) const;

private:
    bool Grow(std::size_t points);

    TScanPoint *data = nullptr;
    std::size_t size = 0, capacity = 0;
    double xLo = 0, xHi = 0;
};

// How the memory is had: (nullptr, 0, n) maps n bytes, (p, old, n) resizes a
// mapping (it may move), (p, old, 0) gives it back; nullptr when it fails.
// Tests replace it to run out of memory at will; nullptr puts the real one back.
using TPointMemoryFunction = void *(*)(void *old, std::size_t oldBytes, std::size_t newBytes);
TPointMemoryFunction SetPointMemoryFunction(TPointMemoryFunction memory);

// Gives what the C library keeps of freed memory back to the system, so that
// a large curve or file gone leaves no trace in the program's size.
void ReturnFreedMemory();
