// The serial port over POSIX termios.
#include "link/serialport.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "core/program/uniquefd.h"

namespace {

// Maps a baud rate to its termios constant; any rate not listed (for example 14400) sets known
// false and returns B9600, which Setup then does not apply, so the port keeps its previous speed.
speed_t SpeedConstant(int32_t speed, bool &known)
{
    known = true;
    switch (speed) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: known = false; return B9600;
    }
}

// Raw mode: no echo, no line editing, no character translation, no flow control;
// a read returns at once with what is waiting.
void MakeRaw(termios &t)
{
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The modem-line ioctls fail this way on devices that have no such lines, such as
// pseudo-terminals; SetLine and GetCTS then stop trying until the next Open.
bool ModemLinesMissing(int err) { return err == ENOTTY || err == EINVAL; }

// Errors after which the device is gone rather than busy or unwilling.
bool DeviceGone(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE; }

// Owns one descriptor. The lost flag is set by device-gone errno values and by poll hang-ups, and
// stays set after Close until the next Open.
class TTermiosPort final : public ISerialPort {
public:
    bool Open(const std::string &device) override
    {
        Close();
        // O_NONBLOCK makes open return without waiting for the line, and it makes reads and writes
        // return EAGAIN, so every wait goes through poll with a limit; O_NOCTTY keeps the device
        // from becoming the controlling terminal.
        TUniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!fd.Valid())
            return false;
        if (fd.Get() == 0) {
            // A handle of 0 reads as "not open" to the rest of the program.
            TUniqueFd moved(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 1));
            if (!moved.Valid())
                return false;
            fd = std::move(moved);
        }
        descriptor = std::move(fd);
        // A reopened device starts with no remembered failures, so the modem lines are tried
        // again.
        modemLinesMissing = false;
        lost = false;
        return true;
    }

    bool IsOpen() const override { return descriptor.Valid(); }
    int Handle() const override { return descriptor.Valid() ? descriptor.Get() : 0; }

    bool Setup(int32_t speed, int32_t parity) override
    {
        if (!IsOpen())
            return false;
        termios t{};
        if (::tcgetattr(descriptor.Get(), &t) != 0)
            return false;
        bool known = false;
        const speed_t s = SpeedConstant(speed, known);
        // Raw mode goes into t itself, so the fallback below can still apply raw mode and the
        // speed without the character format.
        MakeRaw(t);
        if (known) {
            ::cfsetispeed(&t, s);
            ::cfsetospeed(&t, s);
        }
        termios wanted = t;
        // The character format is 7 data bits and 1 stop bit. Parity 2 sets PARENB|PARODD (odd); 1
        // or any other nonzero value sets PARENB alone (even); 0 leaves parity off.
        wanted.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
        wanted.c_cflag |= CS7;
        if (parity == 2)
            wanted.c_cflag |= PARENB | PARODD;
        else if (parity != 0)
            wanted.c_cflag |= PARENB;
        if (::tcsetattr(descriptor.Get(), TCSANOW, &wanted) == 0) {
            // A driver may take the call and keep its own character format.
            termios now{};
            const tcflag_t format = CSIZE | PARENB | PARODD;
            // An unknown speed also yields false, even though raw mode and the format were
            // applied.
            return known && ::tcgetattr(descriptor.Get(), &now) == 0 &&
                   (now.c_cflag & format) == (wanted.c_cflag & format);
        }
        // Some devices (pseudo-terminals) refuse the character format; raw mode
        // and the speed are what the link cannot do without.
        ::tcsetattr(descriptor.Get(), TCSANOW, &t);
        return false;
    }

    bool SetDTR(bool on) override { return SetLine(TIOCM_DTR, on); }
    bool SetRTS(bool on) override { return SetLine(TIOCM_RTS, on); }

    bool GetCTS() override
    {
        if (!IsOpen() || modemLinesMissing)
            return false;
        int bits = 0;
        // When the error shows the device has no modem lines, later calls return false without
        // another ioctl.
        if (::ioctl(descriptor.Get(), TIOCMGET, &bits) != 0) {
            NoteError(errno);
            modemLinesMissing = ModemLinesMissing(errno);
            return false;
        }
        return (bits & TIOCM_CTS) != 0;
    }

    long Write(const std::string &bytes) override
    {
        if (!IsOpen())
            return -1;
        std::size_t done = 0;
        // write may take only part of the buffer, so the loop continues from the offset reached;
        // EINTR simply retries.
        while (done < bytes.size()) {
            const ssize_t n = ::write(descriptor.Get(), bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                NoteError(errno);
                break;
            }
            // Output buffer full: wait a bounded time for room, never forever.
            pollfd p{descriptor.Get(), POLLOUT, 0};
            // Waits up to WriteStallMs for room. A timeout, a poll error or a hang-up ends the
            // loop with whatever was already written.
            const int r = ::poll(&p, 1, WriteStallMs);
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                lost = true;
            if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                break;
        }
        // A partial write returns its count, for example 4 of 10 bytes. -1 comes only when nothing
        // of a non-empty buffer went out; an empty buffer returns 0.
        return done == 0 && !bytes.empty() ? -1 : static_cast<long>(done);
    }

    int ReadByte(uint8_t &byte, int timeoutMs) override
    {
        if (!IsOpen())
            return -1;
        using clock = std::chrono::steady_clock;
        // A negative timeout counts as 0: one read is tried, then the remaining-time check returns
        // 0 without polling.
        const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        bool pollSaidReadable = false;
        for (;;) {
            const ssize_t n = ::read(descriptor.Get(), &byte, 1);
            if (n == 1)
                return 1;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                NoteError(errno);
                return -1;
            }
            // Readable but nothing came: end of file, the other side hung up.
            if (pollSaidReadable && !(n < 0 && errno == EINTR)) {
                lost = true;
                return -1;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0)
                return 0;
            pollfd p{descriptor.Get(), POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return -1;
            if (r == 0)
                return 0;
            // Poll woke for POLLHUP, POLLERR or POLLNVAL without POLLIN.
            if ((p.revents & POLLIN) == 0) {
                lost = true;   // hang-up or error with nothing to read
                return -1;
            }
            pollSaidReadable = true;
        }
    }

    void FlushInput() override
    {
        if (!IsOpen())
            return;
        if (::tcflush(descriptor.Get(), TCIFLUSH) != 0) {
            NoteError(errno);
            uint8_t b;
            // When tcflush fails, pending input is drained by hand with non-blocking reads, capped
            // at 4096 bytes so a device that keeps sending cannot hold the loop.
            for (int i = 0; i < 4096 && ::read(descriptor.Get(), &b, 1) == 1; ++i) {}
        }
    }

    void FlushOutput() override
    {
        if (IsOpen())
            ::tcflush(descriptor.Get(), TCOFLUSH);
    }

    void Close() override { descriptor.Reset(); }

    bool Lost() const override { return lost; }

private:
    static constexpr int WriteStallMs = 1000;

    // TIOCMBIS raises the given modem-line bit and TIOCMBIC clears it; the other lines are left as
    // they are.
    bool SetLine(int bit, bool on)
    {
        if (!IsOpen() || modemLinesMissing)
            return false;
        if (::ioctl(descriptor.Get(), on ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
            NoteError(errno);
            // A device without modem lines keeps failing: stop asking it.
            modemLinesMissing = ModemLinesMissing(errno);
            return false;
        }
        return true;
    }

    // Only the errors listed in DeviceGone set lost; others, such as EAGAIN or EBUSY, leave the
    // port usable.
    void NoteError(int err)
    {
        if (DeviceGone(err))
            lost = true;
    }

    TUniqueFd descriptor;
    bool modemLinesMissing = false;
    bool lost = false;
};

}   // namespace

// Each call makes a new closed port; Open must succeed before any other call does anything.
std::unique_ptr<ISerialPort> MakeTermiosPort() { return std::make_unique<TTermiosPort>(); }
