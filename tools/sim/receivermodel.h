#pragma once
// The receiver's side of the protocol without any I/O: it takes the frames the
// computer sends and returns the bytes the receiver answers. Not thread-safe;
// the pseudo-terminal front end (receiversimulator.cpp) locks around every call.
#include <chrono>
#include <deque>
#include <map>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sim/receiversimulator.h"

namespace Sim {

using TSteadyClock = std::chrono::steady_clock;

// CRC-16/ARC and its three-character form (0x20 + bits 15..12, 11..6, 5..0).
uint16_t Crc16Arc(std::string_view s);
std::string CrcChars(uint16_t crc);

// The 109 test numbers of the receiver's BITE, ascending.
const std::vector<int> &BiteTestNumbers();

struct TOutgoing {
    std::string bytes;
    bool ack = false;       // answers a command frame (not a poll)
    bool endless = false;   // after `bytes`, characters keep coming and no CR ever does
};

class TReceiverModel {
public:
    explicit TReceiverModel(const TSimConfig &config);

    // One received frame: the bytes between its LF and CR.
    std::vector<TOutgoing> HandleFrame(std::string_view body, TSteadyClock::time_point now);

    const TSimConfig &Config() const { return config; }
    void SetConfig(const TSimConfig &c) { config = c; }
    const TSimState &State() const { return state; }
    void SetState(const TSimState &s, TSteadyClock::time_point now);
    TSimActivity Activity() const { return {runLevel, dlta}; }

    const std::vector<std::string> &Frames() const { return frames; }
    const std::vector<std::string> &Commands() const { return commands; }
    void ClearLog();

    void SetFault(TSimFault f, int count);
    TSimFault Fault() const { return fault; }

    void ScriptAnswers(const std::string &word, std::vector<TSimAnswer> answers, bool keepLast);
    void ClearScripts();

    // Forgets the reply of an unfinished exchange; the next empty frame is a wake-up.
    void Restart();

private:
    std::string Execute(std::string_view word, std::string_view param, TSteadyClock::time_point now);
    std::string Query(std::string_view word, std::string_view param);
    std::string Bite(std::string_view param);
    std::string QueryBite();
    void AdvanceScan(TSteadyClock::time_point now);
    TSimState Shown() const;                   // the state with the channel shown after "DLTA"
    int RFLevelAt(const TSimState &s) const;   // the level code at the tuned frequency
    void Emit(std::vector<TOutgoing> &out, const std::string &payload, bool isAck);
    std::string Message(const std::string &payload, bool isAck, bool wrongAddress, bool badCrc) const;
    std::string AddressText(int address) const;
    int FaultCode() const;
    bool TakeFault(TSimFault kind);
    std::optional<TSimAnswer> TakeScripted(const std::string &word);

    TSimConfig config;
    TSimState state;
    std::vector<std::string> frames, commands;
    std::optional<std::string> pendingReply;   // the answer for the next poll
    bool swallowPoll = false;                  // the next poll belongs to a rejected frame
    int pendingEmpties = 0;                    // empty messages before the pending reply
    bool bootReported = false;

    TSimFault fault = TSimFault::None;
    int faultCount = 0;
    std::mt19937 garbage{3701};

    // channel display ("DLTA" .. "RCL")
    bool dlta = false;
    int shownChannel = 1;
    int selectedChannel = 1;

    // BITE run: level 0 idle, 2 / 5 running through the tests, 4 one test, 7 error list
    int runLevel = 0;
    std::size_t runIndex = 0;
    bool runFirstReport = false, runHalted = false, runEnded = false;
    int errorIndex = 0;

    TSteadyClock::time_point scanStart{};

    struct Script {
        std::deque<TSimAnswer> answers;
        bool keepLast = false;
    };
    std::map<std::string, Script> scripts;   // by command word
};

}   // namespace Sim
