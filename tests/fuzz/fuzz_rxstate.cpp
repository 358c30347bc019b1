// Arbitrary bytes as a state record: decoding and re-encoding must agree.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/receiver/rxstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < TRXState::ImageSize)
        return 0;
    const std::span<const uint8_t, TRXState::ImageSize> img(data, TRXState::ImageSize);
    const TRXState s = TRXState::FromImage(img);
    if (!(TRXState::FromImage(s.ToImage()) == s))
        std::abort();
    return 0;
}
