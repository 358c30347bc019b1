// "address:port" of the server-address dialog.
#include <gtest/gtest.h>

#include "receiver/logic/serveraddress.h"

TEST(ServerAddress, HostBeforeTheFirstColonAndTheLow16BitsOfThePort)
{
    struct Case {
        std::string text;
        TServerAddressError error;
        TServerAddress address;
    } cases[] = {
        {"127.0.0.1:4538", TServerAddressError::None, {"127.0.0.1", 4538}},
        {":4538", TServerAddressError::None, {"", 4538}},   // an empty host
        {"localhost:0", TServerAddressError::None, {"localhost", 0}},
        {"127.0.0.1:65536", TServerAddressError::None, {"127.0.0.1", 0}},
        {"127.0.0.1:-1", TServerAddressError::None, {"127.0.0.1", 65535}},
        {"127.0.0.1:70000", TServerAddressError::None, {"127.0.0.1", 4464}},
        {"127.0.0.1:+4539", TServerAddressError::None, {"127.0.0.1", 4539}},
        {"127.0.0.1: 4540 ", TServerAddressError::None, {"127.0.0.1", 4540}},
        {"127.0.0.1:2147483647", TServerAddressError::None, {"127.0.0.1", 65535}},
        {"127.0.0.1", TServerAddressError::NoColon, {}},
        {"", TServerAddressError::NoColon, {}},
        {"127.0.0.1:abc", TServerAddressError::BadPort, {}},
        {"127.0.0.1:", TServerAddressError::BadPort, {}},
        {"127.0.0.1:45:38", TServerAddressError::BadPort, {}},   // a second ":"
        {"127.0.0.1:4538x", TServerAddressError::BadPort, {}},
        {"127.0.0.1:2147483648", TServerAddressError::BadPort, {}},   // beyond 32 bits
        {"127.0.0.1:0x11BA", TServerAddressError::BadPort, {}},
        {std::string(250, 'a') + ":4538", TServerAddressError::None, {std::string(250, 'a'), 4538}},
        {std::string(252, 'a') + ":4538",
         TServerAddressError::None,
         {std::string(252, 'a'), 45}},   // cut to 255
        {std::string(255, 'a') + ":4538", TServerAddressError::NoColon, {}},
    };
    for (const Case &c : cases) {
        const TServerAddressResult r = ParseServerAddress(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (c.error == TServerAddressError::None) {
            EXPECT_EQ(r.address, c.address) << c.text;
        }
    }
}
