#pragma once
// Sizes and places of the auxiliary windows under the font magnification:
// integer arithmetic with 64-bit products, quotients truncated toward zero.
#include <cstdint>

namespace WindowScale {

// design x percent / 100: a negative font height stays negative.
int32_t Magnified(int32_t design, int32_t percent);

// Left (or top) edge that centres `inner` in `outer`; negative when it does not fit.
int32_t CentredOrigin(int32_t outer, int32_t inner);

}   // namespace WindowScale
