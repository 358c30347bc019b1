#pragma once
// What the rig-control parser needs from the rest of the program: the client
// connection a command came from, and the main window's operations. Kept free
// of widgets so the parser can be unit-tested and fuzzed against doubles.
#include <cstdint>
#include <string>

#include "core/rigctl/rigmodes.h"

// One rig-control client connection.
class IRigClient {
public:
    virtual ~IRigClient() = default;
    virtual void Write(const std::string &bytes) = 0;   // result not examined
    virtual uint16_t PeerPort() const = 0;
    virtual void CloseGracefully() = 0;   // pending answers still go out
};

// The main window as the parser sees it.
class IRigHost {
public:
    virtual ~IRigHost() = default;

    virtual bool ShowHamlibCommands() const = 0;   // "Show &Hamlib commands" checked
    virtual void LogMessage(const std::string &text) = 0;

    virtual bool SetRXFreq() = 0;   // sends RXState.FreqHz
    // Presses a panel mode key as the user would (the ISB key toggles between upper and lower).
    virtual void PressModeKey(TModeKey key) = 0;
    // One receiver command and the reply after it, without logging: the
    // client hears of a failure in its status line.
    enum class TExchangeResult { Done, NotSent, NoReply };
    virtual TExchangeResult Exchange(const std::string &cmd, const std::string &param) = 0;
    virtual double InterpolateRFLevel(int32_t code) const = 0;   // dBuV
    // A scan, the channel-list update or a built-in test has the receiver for
    // a while and lets events run between its steps: settings from a client
    // would be measured, stored or restored as the operation's own.
    virtual bool ReceiverHeld() const = 0;
};
