#pragma once
// The server-address dialog's text "address:port".
#include <cstdint>
#include <string>

struct TServerAddress {
    std::string host;
    uint16_t port = 0;
    bool operator==(const TServerAddress &) const = default;
};

enum class TServerAddressError { None, NoColon, BadPort };

// The text is cut to 255 characters; the host is what stands before the first
// ":" (possibly empty); the rest must be a whole number (signed 32 bits, blanks
// around it allowed) whose low 16 bits are the port: 65536 gives 0, -1 65535.
struct TServerAddressResult {
    TServerAddressError error = TServerAddressError::None;
    TServerAddress address;
};
TServerAddressResult ParseServerAddress(const std::string &text);
