// "address:port" of the server-address dialog.
#include <gtest/gtest.h>

#include "core/rigctl/serveraddress.h"

TEST(ServerAddress, HostBeforeTheFirstColonAndAPortToListenOn)
{
    // One row of the table: the text handed to the parser, the error it must return and, for rows
    // without an error, the address it must produce.
    struct Case {
        std::string text;
        TServerAddressError error;
        // Left default-constructed in error rows, where it is never compared.
        TServerAddress address;
    } cases[] = {
        {"127.0.0.1:4538", TServerAddressError::None, {"127.0.0.1", 4538}},
        {"localhost:4538", TServerAddressError::None, {"localhost", 4538}},
        {"LocalHost:4538", TServerAddressError::None, {"LocalHost", 4538}},
        {"0.0.0.0:1", TServerAddressError::None, {"0.0.0.0", 1}},
        {"192.168.10.255:65535", TServerAddressError::None, {"192.168.10.255", 65535}},
        {"127.0.0.1:+4539", TServerAddressError::None, {"127.0.0.1", 4539}},
        {"127.0.0.1: 4540 ", TServerAddressError::None, {"127.0.0.1", 4540}},
        {" 127.0.0.1 :4541", TServerAddressError::None, {" 127.0.0.1 ", 4541}},
        {"127.0.0.1", TServerAddressError::NoColon, {}},
        {"", TServerAddressError::NoColon, {}},
        {"127.0.0.1:abc", TServerAddressError::BadPort, {}},
        {"127.0.0.1:", TServerAddressError::BadPort, {}},
        {"127.0.0.1:45:38", TServerAddressError::BadPort, {}},   // a second ":"
        {"127.0.0.1:4538x", TServerAddressError::BadPort, {}},
        {"127.0.0.1:0x11BA", TServerAddressError::BadPort, {}},
        {"127.0.0.1:-", TServerAddressError::BadPort, {}},
        // Ports nothing can listen on, rather than their low 16 bits or a random one.
        {"127.0.0.1:0", TServerAddressError::PortOutOfRange, {}},
        {"127.0.0.1:65536", TServerAddressError::PortOutOfRange, {}},
        {"127.0.0.1:99999", TServerAddressError::PortOutOfRange, {}},
        {"127.0.0.1:-1", TServerAddressError::PortOutOfRange, {}},
        {"127.0.0.1:2147483648", TServerAddressError::PortOutOfRange, {}},
        {"127.0.0.1:99999999999999999999999", TServerAddressError::PortOutOfRange, {}},
        // Hosts nothing can listen on.
        {":4538", TServerAddressError::BadHost, {}},
        {" :4538", TServerAddressError::BadHost, {}},
        {"256.1.1.1:4538", TServerAddressError::BadHost, {}},
        {"127.0.0:4538", TServerAddressError::BadHost, {}},
        {"127.0.0.1.1:4538", TServerAddressError::BadHost, {}},
        {"127..0.1:4538", TServerAddressError::BadHost, {}},
        {"127.0.0.01:4538", TServerAddressError::BadHost, {}},
        {"127.0.0.-1:4538", TServerAddressError::BadHost, {}},
        {"127.0.0.+1:4538", TServerAddressError::BadHost, {}},
        {"1270.0.0.1:4538", TServerAddressError::BadHost, {}},
        {"myhost:4538", TServerAddressError::BadHost, {}},
        {"localhost.:4538", TServerAddressError::BadHost, {}},
        {"l\xC3\xB6"
         "calhost:4538",
         TServerAddressError::BadHost,
         {}},
        {"\xD9\xA1\xD9\xA2\xD9\xA7.0.0.1:4538", TServerAddressError::BadHost, {}},   // Arabic-Indic digits
        {std::string(250, 'a') + ":4538", TServerAddressError::BadHost, {}},
        {std::string(255, 'a') + ":4538", TServerAddressError::NoColon, {}},   // cut to 255
        {std::string(244, ' ') + "127.0.0.1:4538",
         TServerAddressError::None,
         {std::string(244, ' ') + "127.0.0.1", 4}},
    };
    // Every row is checked even after an earlier one fails, and the text is streamed into the
    // failure message so the failing row can be found.
    for (const Case &c : cases) {
        const TServerAddressResult r = ParseServerAddress(c.text);
        EXPECT_EQ(r.Error, c.error) << c.text;
        // Address is only compared for rows that expect success, so an error row makes no claim
        // about what the parser leaves in Address.
        if (c.error == TServerAddressError::None) {
            EXPECT_EQ(r.Address, c.address) << c.text;
        }
    }
}
