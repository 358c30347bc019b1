#pragma once
// Serial-link settings record; edited by the communication-parameter dialog,
// read by the link layer, the caption and the configuration file.
#include <array>
#include <cstdint>
#include <string>

struct TCommParms {
    std::string PortName;
    int32_t Speed = 0;
    int32_t Parity = 0;     // 0 none, 1 even, 2 odd
    int32_t Protocol = 0;   // 0 NONE, 1 CTR, 2 RTS
    bool WaitCTS = false;
    int32_t NumLCCChars = 0;
    int32_t NumAddrChars = 0;
    bool CRCEnabled = false;
    int32_t NumRX = 0;
    std::array<int32_t, 100> RXAddr{};   // index 1..99 used

    bool operator==(const TCommParms &) const = default;
};

inline TCommParms CommParms;
