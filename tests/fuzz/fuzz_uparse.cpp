// Arbitrary client text into the rig-control parser, with the main window's
// operations on a double. The first byte steers the double (busy receiver,
// failing exchanges, logging, mode); the rest is the received text. Nothing
// may crash, every answer stays within its limit and ends the parser's part
// of the exchange with BusyFlag as it found it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/program/globals.h"
#include "core/receiver/rflevel.h"
#include "core/rigctl/uparse.h"

namespace {

struct TFuzzClient : IRigClient {
    std::size_t writes = 0;
    bool closed = false;
    void Write(const std::string &bytes) override
    {
        if (closed || bytes.size() > MaxRemoteText || bytes.empty())
            __builtin_trap();
        ++writes;
    }
    uint16_t PeerPort() const override { return 4538; }
    void CloseGracefully() override { closed = true; }
};

struct TFuzzHost : IRigHost {
    bool show = false, sendOk = true, replyOk = true, tuneOk = true, held = false;
    std::size_t logged = 0;
    bool ShowHamlibCommands() const override { return show; }
    void LogMessage(const std::string &text) override { logged += text.size(); }
    bool SetRXFreq() override
    {
        if (RXState.FreqHz < 0 || RXState.FreqHz > MaxFreqHz || !BusyFlag || held)
            __builtin_trap();
        return tuneOk;
    }
    void PressModeKey(TModeKey key) override
    {
        const int32_t mode = static_cast<int32_t>(key);
        if (mode < 1 || mode > 7 || BusyFlag || held)
            __builtin_trap();
        RXState.Mode = mode == 7 ? (RXState.Mode == 7 ? 8 : 7) : mode;
    }
    TExchangeResult Exchange(const std::string &cmd, const std::string &param) override
    {
        if ((cmd != "B" && cmd != "AGC") || held)
            __builtin_trap();
        if (param.size() > 16)
            __builtin_trap();
        return !sendOk   ? TExchangeResult::NotSent
               : replyOk ? TExchangeResult::Done
                         : TExchangeResult::NoReply;
    }
    double InterpolateRFLevel(int32_t code) const override { return ::InterpolateRFLevel(code); }
    bool ReceiverHeld() const override { return held; }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t knobs = data[0];
    ResetSharedGlobals();
    RXState.Mode = knobs % 9;
    RXState.AGCMode = (knobs >> 2) % 3;
    RXState.AGCTime = (knobs >> 3) % 5;
    RXState.RFLevel = knobs;
    for (int i = 0; i < 3; ++i) {
        BWList1[i].BWType = 1;
        BWList1[i].BWNumber = i + 1;
        BWList1[i].BWHz = 2700 + 300 * i;
        BWList3[i].BWType = 3;
        BWList3[i].BWNumber = i + 1;
        BWList3[i].BWHz = 1000 * (i + 1);
    }
    BWList1Count = 3;
    BWList2Count = 0;                         // an empty list too
    BWList3Count = (knobs & 0x80) ? 3 : 16;   // and a full one, entries left zero

    TFuzzHost host;
    host.show = knobs & 0x01;
    host.sendOk = !(knobs & 0x02);
    host.replyOk = !(knobs & 0x04);
    host.tuneOk = !(knobs & 0x08);
    host.held = knobs & 0x20;
    const bool busy = knobs & 0x40;
    BusyFlag = busy;

    TFuzzClient client;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    ParseRemoteCommand(host, text, client);

    if (BusyFlag != busy || text.size() > MaxRemoteText || RXState.FreqHz < 0 || RXState.FreqHz > 29999999)
        __builtin_trap();
    if (client.writes > 41 || LockMode < 0 || LockMode > 9)
        __builtin_trap();
    return 0;
}
