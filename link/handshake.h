#pragma once
// The RTS/CTS handshake of the link settings in one table: at each moment of
// an exchange, what the program does with RTS and how long it waits for CTS,
// per protocol (0 NONE and any unknown value, 1 CTR, 2 RTS).
#include <cstdint>
#include <optional>

enum class TLinkMoment {
    Opened,           // the port was just set up
    BeforeSend,       // before each attempt's command frame
    CommandWritten,   // between the command frame and the poll
    PollWritten,      // after the poll
    SendDone,         // after the last attempt
    BeforeRead,       // before a reply is read
    ReadDone,         // after it was read
    BeforeDiscard,    // before a reply owed to an earlier exchange is read off
    DiscardDone,      // after that
};

struct THandshakeStep {
    int PauseMs = 0;                          // sleep first
    std::optional<bool> Rts = std::nullopt;   // then set RTS to this level
    int PulseMs = 0;                          // hold it this long, then set the other level
    int CtsWaitMs = 0;                        // then, when the settings say so, wait this long for CTS
};

THandshakeStep HandshakeStep(int32_t protocol, TLinkMoment moment);
