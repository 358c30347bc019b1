#pragma once
// A serial port for tests: records every call with the time it was made,
// answers CTS as the test says and feeds scripted bytes to the reader.
// Waiting goes through Clock(), so with TFakeClock a time-out costs nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/program/clock.h"
#include "link/serialport.h"
#include "tests/support/scoped_override.h"   // TClockGuard, TPortFactoryGuard

// A clock that only moves when something sleeps on it.
class TFakeClock : public IClock {
public:
    int64_t ElapsedMs() const override { return now; }
    void SleepMs(int ms) override
    {
        if (ms > 0)
            now += ms;
    }
    int64_t now = 1'000'000;
};

// What the test sees and steers; outlives the ports made on it.
struct TFakeLine {
    enum class TKind { Open, Setup, DTR, RTS, CTS, Write, Read, ReadTimeout, FlushInput, FlushOutput, Close };
    struct TEvent {
        TKind kind;
        bool on = false;     // DTR/RTS level set, CTS answered
        std::string bytes;   // written, or the byte read
        int64_t atMs = 0;
        bool rts = false;   // RTS level when the event happened
    };
    struct TInByte {
        uint8_t byte;
        int delayMs = 0;   // arrives this long after the reader starts waiting for it
    };

    // Steering.
    bool openOk = true;
    bool setupOk = true;
    bool modemLines = true;   // false: DTR/RTS calls fail, like a pseudo-terminal
    std::function<bool()> cts = [] { return true; };
    long writeLimit = -1;   // >= 0: each write stops after this many bytes
    bool lost = false;      // the device is gone: what the port reports after a hang-up
    int msPerByte = 0;      // line time of each byte read
    // Called with each written frame; the bytes it returns are queued for reading.
    std::function<std::string(const std::string &written)> respond;
    std::deque<TInByte> input;

    // Record.
    std::vector<TEvent> events;
    bool rts = false, dtr = false;
    int handle = 7;

    void Queue(const std::string &bytes, int delayMs = 0)
    {
        for (char c : bytes)
            input.push_back({static_cast<uint8_t>(c), delayMs});
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> w;
        for (const TEvent &e : events)
            if (e.kind == TKind::Write)
                w.push_back(e.bytes);
        return w;
    }
    int Count(TKind k) const
    {
        int n = 0;
        for (const TEvent &e : events)
            n += e.kind == k;
        return n;
    }
    void Note(TKind k, bool on = false, std::string bytes = {})
    {
        events.push_back({k, on, std::move(bytes), Clock().ElapsedMs(), rts});
    }
};

class TFakePort : public ISerialPort {
public:
    explicit TFakePort(std::shared_ptr<TFakeLine> line) : l(std::move(line)) {}

    bool Open(const std::string &device) override
    {
        l->Note(TFakeLine::TKind::Open, false, device);
        open = l->openOk;
        return open;
    }
    bool IsOpen() const override { return open; }
    int Handle() const override { return open ? l->handle : 0; }
    bool Setup(int32_t speed, int32_t parity) override
    {
        l->Note(TFakeLine::TKind::Setup, false, std::to_string(speed) + "," + std::to_string(parity));
        return l->setupOk;
    }
    bool SetDTR(bool on) override
    {
        if (l->modemLines)
            l->dtr = on;
        l->Note(TFakeLine::TKind::DTR, on);
        return l->modemLines;
    }
    bool SetRTS(bool on) override
    {
        if (l->modemLines)
            l->rts = on;
        l->Note(TFakeLine::TKind::RTS, on);
        return l->modemLines;
    }
    bool GetCTS() override
    {
        const bool up = l->modemLines && l->cts();
        l->Note(TFakeLine::TKind::CTS, up);
        return up;
    }
    long Write(const std::string &bytes) override
    {
        std::string sent = bytes;
        if (l->writeLimit >= 0 && static_cast<long>(sent.size()) > l->writeLimit)
            sent.resize(static_cast<std::size_t>(l->writeLimit));
        l->Note(TFakeLine::TKind::Write, false, sent);
        if (l->respond)
            l->Queue(l->respond(sent));
        return static_cast<long>(sent.size());
    }
    int ReadByte(uint8_t &byte, int timeoutMs) override
    {
        if (l->input.empty() || l->input.front().delayMs > timeoutMs) {
            if (!l->input.empty())
                l->input.front().delayMs -= timeoutMs;
            Clock().SleepMs(timeoutMs);
            l->Note(TFakeLine::TKind::ReadTimeout);
            return 0;
        }
        const TFakeLine::TInByte in = l->input.front();
        l->input.pop_front();
        Clock().SleepMs(in.delayMs + l->msPerByte);
        byte = in.byte;
        l->Note(TFakeLine::TKind::Read, false, std::string(1, static_cast<char>(byte)));
        return 1;
    }
    void FlushInput() override
    {
        l->input.clear();
        l->Note(TFakeLine::TKind::FlushInput);
    }
    void FlushOutput() override { l->Note(TFakeLine::TKind::FlushOutput); }
    void Close() override
    {
        open = false;
        l->Note(TFakeLine::TKind::Close);
    }
    bool Lost() const override { return l->lost; }

private:
    std::shared_ptr<TFakeLine> l;
    bool open = false;
};

// The line the factory's ports are made on; tests set it and install
// MakeFakePort with a TPortFactoryGuard.
inline std::shared_ptr<TFakeLine> FakeLine;
inline std::unique_ptr<ISerialPort> MakeFakePort() { return std::make_unique<TFakePort>(FakeLine); }
