/*
 * Checks "host:port" text split at its first colon. The port must be a decimal 1..65535, allowing
 * surrounding blanks or tabs and a leading "+". The host, trimmed of blanks and tabs, must be
 * "localhost" in any letter case or a dotted IPv4 address. The untrimmed host is returned with the
 * port.
 */
#include "core/rigctl/serveraddress.h"

#include <charconv>
#include <string_view>

#include "core/program/textconv.h"

namespace {

// ASCII-only case folding, so "LocalHost" passes.
bool IsLocalhost(const std::string &host)
{
    static constexpr std::string_view name = "localhost";
    if (host.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = host[i] >= 'A' && host[i] <= 'Z' ? char(host[i] - 'A' + 'a') : host[i];
        if (c != name[i])
            return false;
    }
    return true;
}

// Four decimal numbers 0 .. 255 without leading zeros, separated by ".".
bool IsDottedIPv4(const std::string &host)
{
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = host.find('.', start);
        // The first three parts need a dot after them and the fourth must have none, so "1.2.3"
        // and "1.2.3.4.5" both fail.
        if ((part < 3) == (dot == std::string::npos))
            return false;
        const std::string digits = host.substr(start, dot == std::string::npos ? dot : dot - start);
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
            return false;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
        start = dot + 1;
    }
    return true;
}

}   // namespace

TServerAddressResult ParseServerAddress(const std::string &text)
{
    // Only the first 255 characters are considered, so a colon after them is not found.
    const std::string s = text.substr(0, 255);
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        return {TServerAddressError::NoColon, {}};

    std::string digits(Trim(s.substr(colon + 1), " \t"));
    if (!digits.empty() && digits[0] == '+')
        digits.erase(0, 1);
    int64_t value = 0;
    const char *end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // result_out_of_range is let through here, so a very long digit string is reported as out of
    // range rather than malformed. A "-5" parses into the int64 and is rejected next as out of
    // range.
    if (digits.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return {TServerAddressError::BadPort, {}};
    // Port 0 would be a new random port at every start; beyond 65535 there is none.
    if (ec == std::errc::result_out_of_range || value < 1 || value > 65535)
        return {TServerAddressError::PortOutOfRange, {}};

    const std::string host = s.substr(0, colon);
    const std::string trimmed(Trim(host, " \t"));
    if (!IsLocalhost(trimmed) && !IsDottedIPv4(trimmed))
        return {TServerAddressError::BadHost, {}};
    return {TServerAddressError::None, {host, static_cast<uint16_t>(value)}};
}
