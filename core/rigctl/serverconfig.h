#pragma once
// Where the rig-control server listens. Read from and saved to the
// configuration file; the server reads them when it is started.
#include <cstdint>
#include <string>

inline constexpr const char *DefaultTCPServerHost = "127.0.0.1";
inline constexpr uint16_t DefaultTCPServerPort = 4538;

inline std::string TCPServerHost = DefaultTCPServerHost;
inline uint16_t TCPServerPort = DefaultTCPServerPort;

// Back to the start-up values (tests run several windows in one process).
inline void ResetServerConfig()
{
    TCPServerHost = DefaultTCPServerHost;
    TCPServerPort = DefaultTCPServerPort;
}
