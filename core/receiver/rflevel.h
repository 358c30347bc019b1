#pragma once
// The receiver's RF level code (0..255, lower is stronger) in dBuV, and the
// number of bar-graph segments lit for an RF or AF level code. The bar graph,
// the band scan and the rig-control server all use these breakpoints.
#include <array>
#include <cstdint>

// One linear piece: codes lo..hi, `base` dBuV at hi, 10 dB over its n = hi - lo + 1 codes.
struct TRFLevelSegment {
    int32_t Lo;
    int32_t Hi;
    int32_t Base;
    int32_t Count;
};

inline constexpr std::array<TRFLevelSegment, 13> RFLevelTable = {{
    {0, 97, 120, 98},
    {98, 109, 110, 12},
    {110, 120, 100, 11},
    {121, 132, 90, 12},
    {133, 144, 80, 12},
    {145, 155, 70, 11},
    {156, 167, 60, 12},
    {168, 179, 50, 12},
    {180, 190, 40, 11},
    {191, 202, 30, 12},
    {203, 214, 20, 12},
    {215, 225, 10, 11},
    {226, 255, 0, 30},   // also every code below 0 or above 255
}};

// dBuV for an RF level code, computed in single precision and widened on return.
double InterpolateRFLevel(int32_t code);

// Segments 0..12 lit for an RF level code: 12 for 0..97, one less per piece, none above 225 or below 0.
int RFLevelSegments(int32_t code);
// Segments 0..12 lit for an AF level code (higher is louder): none up to 67, all above 240 or below 0.
int AFLevelSegments(int32_t code);
