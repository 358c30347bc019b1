/*
 * Both helpers widen to 64 bits before multiplying or subtracting, then divide, truncating toward
 * zero.
 */
#include "core/windows/windowscale.h"

namespace WindowScale {

int32_t Magnified(int32_t design, int32_t percent)
{
    return static_cast<int32_t>(int64_t{design} * percent / 100);
}

int32_t CentredOrigin(int32_t outer, int32_t inner)
{
    return static_cast<int32_t>((int64_t{outer} - inner) / 2);
}

}   // namespace WindowScale
