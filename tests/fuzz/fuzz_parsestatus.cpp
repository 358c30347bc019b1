// Arbitrary reply payloads into the status parser: no crash, no read outside
// the reply, and the filter table keeps its 48 entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/receiver/statusparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // The first byte picks the channel index, so the scan-flag field also sees
    // indices outside the table.
    int32_t chanIdx = size > 0 ? int32_t(int8_t(data[0])) * 2 : 0;
    const std::string reply(reinterpret_cast<const char *>(data), size);

    TRXState state;
    std::array<TBandwidth, 48> table{};
    TRXChannels channels;
    int32_t curChannel = 1;
    bool fault = false;
    std::string model, ident, firmware, serial, link;
    std::size_t logged = 0;
    TStatusContext ctx{state,      table,  channels, chanIdx,
                       curChannel, fault,  model,    ident,
                       firmware,   serial, link,     [&](const std::string &line) { logged += line.size(); }};
    const TParseOutcome outcome = ParseStatusText(reply, ctx);
    if (outcome.IdentityRead) {
        const TIdentLabel label = IdentLabelFor(ident);
        if (label.Text.size() > 34)
            __builtin_trap();
    }
    // Texts taken from the reply can never be longer than the reply (plus the " SN " / "/" glue).
    if (model.size() > size || serial.size() > size || link.size() > size || ident.size() > size + 4 ||
        firmware.size() > size + 1)
        __builtin_trap();
    return 0;
}
