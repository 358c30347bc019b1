/*
 * Splits the dialog text at its first colon into host and port, rejecting a missing colon or a
 * port text that is not one whole signed 32-bit integer once blanks and tabs around it are gone.
 */
#include "receiver/logic/serveraddress.h"

#include <charconv>

TServerAddressResult ParseServerAddress(const std::string &text)
{
    const std::string s = text.substr(0, 255);
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        return {TServerAddressError::NoColon, {}};

    std::string digits = s.substr(colon + 1);
    const std::size_t first = digits.find_first_not_of(" \t");
    const std::size_t last = digits.find_last_not_of(" \t");
    digits = first == std::string::npos ? std::string() : digits.substr(first, last - first + 1);
    // from_chars does not accept a leading plus sign, so one is removed here.
    if (!digits.empty() && digits[0] == '+')
        digits.erase(0, 1);
    int32_t value = 0;
    const char *end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // ptr != end rejects trailing text such as "80x", and a value outside int32_t gives
    // result_out_of_range.
    if (digits.empty() || ec != std::errc() || ptr != end)
        return {TServerAddressError::BadPort, {}};
    // The cast keeps the low 16 bits, so 70000 gives 4464.
    return {TServerAddressError::None, {s.substr(0, colon), static_cast<uint16_t>(value)}};
}
