#pragma once
// The text of the receiver-information window: the identity read at power-on
// and the table of the receiver's filters.
#include <array>
#include <string>
#include <vector>

#include "core/receiver/rxstate.h"

struct TReceiverIdentity {
    std::string Ident, Model, Serial, Firmware, LinkParams;
};

// One line per filter, from the first entry on, up to the first entry whose
// type is below 1. The kHz columns are computed in single precision.
std::vector<std::string> FilterTableLines(const std::array<TBandwidth, 48> &table);

// The whole text, line by line (UTF-8): identity, an empty line, the table's
// heading between two rules of em dashes, and the filter lines.
std::vector<std::string> ReceiverInfoLines(const TReceiverIdentity &id,
                                           const std::array<TBandwidth, 48> &table);
