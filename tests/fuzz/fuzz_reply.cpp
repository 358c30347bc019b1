// Arbitrary bytes from the serial line through the reply reader and stripper.
// The first byte chooses the link settings; the rest is the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/receiver/linkframe.h"

using namespace LinkFrame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    TFrameFormat format;
    format.NumAddrChars = mode % 3;
    format.NumLccChars = (mode >> 2) & 1;
    format.Crc = (mode >> 3) & 1;
    const int32_t address = (mode >> 4) % 10;

    TReplyReader reader;
    for (size_t i = 1; i < size; ++i) {
        const TReplyReader::TStatus s = reader.Feed(data[i]);
        if (reader.Text().size() > MaxFrameLength)
            std::abort();
        if (s == TReplyReader::TStatus::More)
            continue;
        if (s == TReplyReader::TStatus::Complete) {
            const std::string &raw = reader.Text();
            if (raw.back() != CR)
                std::abort();
            const TStrippedReply r = StripReply(format, address, raw);
            // The payload is a part of the message; the checks agree with the result.
            if (r.Payload.size() + 2 > raw.size() && raw.size() >= 2)
                std::abort();
            if (r.Ok() != (r.AddressOk && r.CrcOk))
                std::abort();
            if (r.CrcChecked && r.CrcExpected.size() != 3)
                std::abort();
            if (format.NumAddrChars > 0 && r.AddressOk && !r.AddressNumeric)
                std::abort();
            (void)ShowControlChars(raw);
        }
        reader.Clear();
    }
    return 0;
}
