#pragma once
// The server-address dialog's text "address:port".
#include <cstdint>
#include <string>

struct TServerAddress {
    std::string Host;
    uint16_t Port = 0;
    bool operator==(const TServerAddress &) const = default;
};

enum class TServerAddressError { None, NoColon, BadPort, PortOutOfRange, BadHost };

// The text is cut to 255 characters; the host is what stands before the first
// ":" and must be an IPv4 address in dotted decimal or "localhost" (blanks
// around it allowed); the rest must be a whole number from 1 to 65535 (blanks
// around it allowed), something a server can listen on.
struct TServerAddressResult {
    TServerAddressError Error = TServerAddressError::None;
    TServerAddress Address;
};
TServerAddressResult ParseServerAddress(const std::string &text);
