#pragma once
// The rig-control command parser: one received text of a client becomes one
// command of the Hamlib rig-control network protocol, carried out on the
// receiver through the main window's operations and answered to that client.
//
// For example, a client sends the bytes "F 14230000\n". The server takes the
// line "F 14230000" off the socket and calls ParseRemoteCommand with it; "F"
// is the short name of "set_freq", which needs the receiver, so the server
// runs it as a receiver operation. The parser stores 14230000 in
// RXState.FreqHz, tunes through IRigHost::SetRXFreq and answers with the
// bytes "RPRT 0\n" ("RPRT -8\n" when the receiver did not take it, "RPRT
// -14\n" while it is busy). A following "f\n" is answered "14230000\n".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rigctl/righost.h"

// How a command is answered: by its own action, "RPRT -4" (not implemented)
// or "RPRT -11" (not available).
enum class TAnswerGroup { Own, NotImplemented, NotAvailable };

// Whether a command sends settings to the receiver: such a command runs only
// outside other exchanges, and is refused as busy while an operation holds
// the receiver.
enum class TReceiverUse { None, Changes };

struct TRemoteCommand {
    std::string_view LongName;
    std::string_view ShortName;   // empty or one byte; empty never matches
    int32_t Code;                 // 0 .. 69, selects the action
    TAnswerGroup Group;
    TReceiverUse Receiver;
};

struct TRemoteName {
    std::string_view Name;
    int32_t Code;
};

inline constexpr std::size_t RemoteCommandCount = 70;
inline constexpr std::size_t RemoteLevelCount = 31;
inline constexpr std::size_t RemoteFuncCount = 32;
inline constexpr int32_t RemoteLevelAGC = 19;
inline constexpr int32_t RemoteLevelStrength = 30;

extern const std::array<TRemoteCommand, RemoteCommandCount> RemoteCommands;
extern const std::array<TRemoteName, RemoteLevelCount> RemoteLevels;
extern const std::array<TRemoteName, RemoteFuncCount> RemoteFuncs;

// No status line follows the answer.
inline constexpr int32_t NoStatusLine = 19;
// Result of the command being handled: NoStatusLine, else answered as "RPRT -n".
inline int32_t ReplyCode = 0;
// Stored by "set_lock_mode" and read back by "get_lock_mode"; nothing else.
inline int32_t LockMode = 0;

// Longest command or answer text; the rest is cut off.
inline constexpr std::size_t MaxRemoteText = 255;

// The level's code, or RemoteLevelCount when the name is not in the table.
int32_t FindRemoteLevel(std::string_view name);
// The function's code, or RemoteFuncCount when the name is not in the table.
int32_t FindRemoteFunc(std::string_view name);

// Appends the line feed, cuts to MaxRemoteText (text is changed to what is
// sent), sends it to the client and logs it when Hamlib commands are shown.
void SendReply(IRigHost &host, std::string &text, IRigClient &client);

// Handles one received text (cut to MaxRemoteText, may be changed).
void ParseRemoteCommand(IRigHost &host, std::string &text, IRigClient &client);

// The text's command may send to the receiver (TReceiverUse::Changes); the
// server runs such commands only outside other exchanges.
bool CommandNeedsReceiver(std::string_view text);

// Start-up values of ReplyCode and LockMode; tests run several sessions in one process.
void ResetRemoteParser();
