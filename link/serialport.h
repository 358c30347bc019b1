#pragma once
// The serial line to the receiver behind one interface: the termios port and a
// fake for tests that records the modem-line calls.
#include <cstdint>
#include <memory>
#include <string>

class ISerialPort {
public:
    virtual ~ISerialPort() = default;

    virtual bool Open(const std::string &device) = 0;   // read-write, not the controlling terminal
    virtual bool IsOpen() const = 0;
    virtual int Handle() const = 0;   // > 0 while open
    // Speed, 7 data bits, parity (0 none, 1 even, 2 odd, other even), 1 stop bit, raw.
    // False when the device refused part of it; the port stays usable.
    virtual bool Setup(int32_t speed, int32_t parity) = 0;
    virtual bool SetDTR(bool on) = 0;   // false: the device has no modem lines
    virtual bool SetRTS(bool on) = 0;
    virtual bool GetCTS() = 0;                          // false also when unreadable
    virtual long Write(const std::string &bytes) = 0;   // bytes written, -1 on error
    // Waits at most timeoutMs for one byte: 1 byte read, 0 nothing came, -1 error.
    virtual int ReadByte(uint8_t &byte, int timeoutMs) = 0;
    virtual void FlushInput() = 0;
    virtual void FlushOutput() = 0;
    virtual void Close() = 0;
    // The device reported a hang-up or an I/O error (unplugged, line closed):
    // nothing more will pass until it is opened again.
    virtual bool Lost() const { return false; }
};

std::unique_ptr<ISerialPort> MakeTermiosPort();
