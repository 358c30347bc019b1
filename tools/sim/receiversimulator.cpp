#include "tools/sim/receiversimulator.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "tools/sim/receivermodel.h"

#include "core/program/uniquefd.h"

namespace {

bool MakeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string LinkTarget(const std::string &path)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

using Sim::TSteadyClock;

}   // namespace

struct TReceiverSimulator::Impl {
    explicit Impl(const TSimConfig &c) : rx(c) {}

    void Run();
    // Counted before they go, so a reader that has them sees them counted.
    ssize_t Put(const char *bytes, std::size_t size)
    {
        bytesOut += size;
        const ssize_t n = ::write(master.Get(), bytes, size);
        bytesOut -= size - std::size_t(std::max<ssize_t>(n, 0));
        return n;
    }
    void Wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake.Get(), &one, sizeof one);
    }

    mutable std::mutex m;   // guards rx and the paths
    Sim::TReceiverModel rx;
    std::string devicePath, linkPath;

    TUniqueFd master, slave, wake;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<unsigned> faultChanges{0};   // an endless reply lasts until the fault is set anew
    std::atomic<uint64_t> bytesIn{0}, bytesOut{0};
    std::atomic<uint64_t> lineFloor{0};
};

// The serving thread: collects frames from the master side, hands them to the
// receiver logic and sends its answers, one character per charDelayUs; with
// paceInput it also takes the program's characters at that pace.
void TReceiverSimulator::Impl::Run()
{
    std::string frame;
    bool inFrame = false;
    std::string output;
    bool endless = false;
    unsigned endlessSince = 0;
    char filler = 'A';
    TSteadyClock::time_point nextChar = TSteadyClock::now();
    bool noisy = false;
    char noise = 'a';
    TSteadyClock::time_point nextNoise{};
    // Characters read but still on their way down the line, and when the
    // first of them and the one before it arrived.
    std::string input;
    std::size_t inputPos = 0;
    TSteadyClock::time_point nextIn{}, lastIn{};
    constexpr std::size_t InputRoom = 4096;   // beyond it the kernel's buffer holds the program back

    // The line's floor: a command frame and its acknowledgement wait for
    // the poll, which crosses the acknowledgement on the line.
    uint64_t commandChars = 0, ackChars = 0;
    bool commandPending = false;
    const auto countExchange = [&](std::size_t frameChars, const std::vector<Sim::TOutgoing> &answers) {
        uint64_t answerChars = 0;
        bool ack = false;
        for (const auto &a : answers) {
            answerChars += a.bytes.size();
            ack = ack || a.ack;
        }
        if (commandPending && !ack && !answers.empty()) {
            lineFloor += commandChars + std::max<uint64_t>(frameChars, ackChars) + answerChars;
            commandPending = false;
            return;
        }
        if (commandPending)
            lineFloor += commandChars + ackChars;
        commandPending = ack;
        if (ack) {
            commandChars = frameChars;
            ackChars = answerChars;
        } else {
            lineFloor += frameChars + answerChars;
        }
    };

    // One character arrived at `at`.
    const auto take = [&](char c, TSteadyClock::time_point at, int delayUs) {
        ++bytesIn;
        if (c == '\n') {
            frame.clear();
            inFrame = true;
        } else if (c == '\r' && inFrame) {
            inFrame = false;
            std::vector<Sim::TOutgoing> answers;
            unsigned faultGeneration = 0;
            {
                std::lock_guard lock(m);
                answers = rx.HandleFrame(frame, at);
                faultGeneration = faultChanges.load();
            }
            countExchange(frame.size() + 2, answers);
            for (const auto &a : answers) {
                // A new command means the computer gave up on an endless
                // reply; until then nothing else gets through.
                if (endless && a.ack) {
                    endless = false;
                    output.clear();
                }
                if (endless)
                    break;
                // The first character is on the line one character time after
                // the answer, and not before the last one sent is through.
                if (output.empty())
                    nextChar = std::max(nextChar, at + std::chrono::microseconds(delayUs));
                output += a.bytes;
                endless = a.endless;
                endlessSince = faultGeneration;
            }
        } else if (inFrame) {
            frame += c;
            if (frame.size() > 253)   // longer than a frame can be (LF and CR make 255)
                inFrame = false;
        }
    };

    while (!stop.load()) {
        int delayUs = 0;
        int noiseMs = 0;
        bool paceIn = false;
        {
            std::lock_guard lock(m);
            delayUs = std::max(0, rx.Config().charDelayUs);
            paceIn = rx.Config().paceInput && delayUs > 0;
            if (rx.Fault() == TSimFault::SlowNoise)
                noiseMs = std::max(1, rx.Config().noiseMs);
        }
        const auto charTime = std::chrono::microseconds(delayUs);
        // Characters whose time has come (all of them once pacing is off).
        while (inputPos < input.size() && (!paceIn || TSteadyClock::now() >= nextIn)) {
            const TSteadyClock::time_point at = paceIn ? nextIn : TSteadyClock::now();
            take(input[inputPos++], at, delayUs);
            lastIn = at;
            nextIn = at + charTime;
        }
        if (inputPos == input.size()) {
            input.clear();
            inputPos = 0;
        }

        if (noiseMs > 0 && !noisy)
            nextNoise = TSteadyClock::now() + std::chrono::milliseconds(noiseMs);
        noisy = noiseMs > 0;
        if (noisy && TSteadyClock::now() >= nextNoise) {
            // Noise needs no room check: a character lost to a full line is noise too.
            Put(&noise, 1);
            noise = noise == 'z' ? 'a' : char(noise + 1);
            nextNoise += std::chrono::milliseconds(noiseMs);
            if (nextNoise < TSteadyClock::now())
                nextNoise = TSteadyClock::now() + std::chrono::milliseconds(noiseMs);
        }
        if (endless && faultChanges.load() != endlessSince) {
            endless = false;
            output.clear();
        }
        // an endless reply is paced so that it does not flood the line
        const int pace = (endless && output.empty()) ? std::max(delayUs, 1000) : delayUs;
        bool wantWrite = false;
        std::optional<TSteadyClock::time_point> wakeAt;
        const auto wakeBy = [&wakeAt](TSteadyClock::time_point t) {
            if (!wakeAt || t < *wakeAt)
                wakeAt = t;
        };
        if (!output.empty() || endless) {
            if (pace == 0 || TSteadyClock::now() >= nextChar)
                wantWrite = true;
            else
                wakeBy(nextChar);
        }
        if (noisy && !wantWrite)
            wakeBy(nextNoise);
        if (inputPos < input.size())
            wakeBy(nextIn);
        timespec timeout{};
        timespec *timeoutPtr = nullptr;
        if (wakeAt) {
            const long long ns = std::max<long long>(
                0,
                std::chrono::duration_cast<std::chrono::nanoseconds>(*wakeAt - TSteadyClock::now()).count());
            timeout.tv_sec = time_t(ns / 1000000000);
            timeout.tv_nsec = long(ns % 1000000000);
            timeoutPtr = &timeout;
        }

        const bool room = input.size() - inputPos < InputRoom;
        pollfd fds[2] = {{master.Get(), short((room ? POLLIN : 0) | (wantWrite ? POLLOUT : 0)), 0},
                         {wake.Get(), POLLIN, 0}};
        const int r = ::ppoll(fds, 2, timeoutPtr, nullptr);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake.Get(), &count, sizeof count);
            continue;   // re-reads the stop flag and the fault
        }
        if (fds[0].revents & POLLIN) {
            char buf[512];
            const ssize_t n = ::read(master.Get(), buf, sizeof buf);
            if (n > 0 && paceIn) {
                // The first of them is through one character time from now, or
                // from the one before it if that is still on its way.
                if (inputPos == input.size())
                    nextIn = std::max(TSteadyClock::now(), lastIn) + charTime;
                input.append(buf, std::size_t(n));
            } else {
                for (ssize_t i = 0; i < n; ++i)
                    take(buf[i], TSteadyClock::now(), delayUs);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // cannot happen while the slave side is held open; do not spin if it does
            ::usleep(10000);
        }

        if (wantWrite && (fds[0].revents & POLLOUT)) {
            if (pace == 0 && !endless) {
                const ssize_t n = Put(output.data(), output.size());
                if (n > 0)
                    output.erase(0, std::size_t(n));
            } else {
                const char c = output.empty() ? filler : output.front();
                if (Put(&c, 1) == 1) {
                    if (output.empty())
                        filler = filler == 'Z' ? 'A' : char(filler + 1);
                    else
                        output.erase(0, 1);
                    // Schedule from the previous slot so wake-up latency does not add up
                    // per character; after a stall start afresh rather than burst.
                    const auto now = TSteadyClock::now();
                    nextChar += std::chrono::microseconds(pace);
                    if (nextChar < now)
                        nextChar = now + std::chrono::microseconds(pace);
                }
            }
        }
    }
}

TReceiverSimulator::TReceiverSimulator(TSimConfig config) : d(std::make_unique<Impl>(config)) {}

TReceiverSimulator::~TReceiverSimulator() { Stop(); }

bool TReceiverSimulator::Start(const std::string &linkPath)
{
    if (d->thread.joinable())
        return false;

    TUniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.Valid() || ::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0)
        return false;
    char name[128];
    if (::ptsname_r(master.Get(), name, sizeof name) != 0)
        return false;
    const std::string device = name;
    // The slave is kept open here so that the line never hangs up while the
    // program has it closed (power-off, reopen at power-on).
    TUniqueFd slave(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave.Valid() || !MakeRaw(master.Get()) || !MakeRaw(slave.Get()))
        return false;
    const int flags = ::fcntl(master.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(master.Get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    TUniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.Valid())
        return false;

    if (!linkPath.empty()) {
        // replace a stale link, never anything else
        struct stat st {};
        if (::lstat(linkPath.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                errno = EEXIST;   // the reason the caller reports
                return false;
            }
            if (::unlink(linkPath.c_str()) != 0)
                return false;
        }
        if (::symlink(device.c_str(), linkPath.c_str()) != 0)
            return false;
    }

    {
        std::lock_guard lock(d->m);
        d->devicePath = device;
        d->linkPath = linkPath;
        d->rx.Restart();
    }
    d->master = std::move(master);
    d->slave = std::move(slave);
    d->wake = std::move(wake);
    d->stop = false;
    d->thread = std::thread(&Impl::Run, d.get());
    return true;
}

void TReceiverSimulator::Stop()
{
    if (!d->thread.joinable())
        return;
    d->stop = true;
    d->Wake();
    d->thread.join();
    std::string link, device;
    {
        std::lock_guard lock(d->m);
        link = d->linkPath;
        device = d->devicePath;
    }
    if (!link.empty() && LinkTarget(link) == device)
        ::unlink(link.c_str());
    d->master.Reset();
    d->slave.Reset();
    d->wake.Reset();
}

std::string TReceiverSimulator::SlavePath() const
{
    std::lock_guard lock(d->m);
    return d->linkPath.empty() ? d->devicePath : d->linkPath;
}

std::string TReceiverSimulator::DevicePath() const
{
    std::lock_guard lock(d->m);
    return d->devicePath;
}

void TReceiverSimulator::SetConfig(const TSimConfig &config)
{
    {
        std::lock_guard lock(d->m);
        d->rx.SetConfig(config);
    }
    if (d->wake.Valid())
        d->Wake();
}

TSimConfig TReceiverSimulator::Config() const
{
    std::lock_guard lock(d->m);
    return d->rx.Config();
}

TSimState TReceiverSimulator::State() const
{
    std::lock_guard lock(d->m);
    return d->rx.State();
}

void TReceiverSimulator::SetState(const TSimState &state)
{
    std::lock_guard lock(d->m);
    d->rx.SetState(state, TSteadyClock::now());
}

TSimActivity TReceiverSimulator::Activity() const
{
    std::lock_guard lock(d->m);
    return d->rx.Activity();
}

std::vector<std::string> TReceiverSimulator::Frames() const
{
    std::lock_guard lock(d->m);
    return d->rx.Frames();
}

std::vector<std::string> TReceiverSimulator::Commands() const
{
    std::lock_guard lock(d->m);
    return d->rx.Commands();
}

void TReceiverSimulator::ClearLog()
{
    std::lock_guard lock(d->m);
    d->rx.ClearLog();
}

void TReceiverSimulator::SetFault(TSimFault fault, int count)
{
    {
        std::lock_guard lock(d->m);
        d->rx.SetFault(fault, count);
        ++d->faultChanges;
    }
    // ends an endless reply at once when the fault is cleared
    if (d->wake.Valid())
        d->Wake();
}

void TReceiverSimulator::ScriptAnswers(const std::string &word, std::vector<TSimAnswer> answers,
                                       bool keepLast)
{
    std::lock_guard lock(d->m);
    d->rx.ScriptAnswers(word, std::move(answers), keepLast);
}

void TReceiverSimulator::ClearScripts()
{
    std::lock_guard lock(d->m);
    d->rx.ClearScripts();
}

uint64_t TReceiverSimulator::BytesReceived() const { return d->bytesIn.load(); }

uint64_t TReceiverSimulator::BytesSent() const { return d->bytesOut.load(); }

uint64_t TReceiverSimulator::LineFloorChars() const { return d->lineFloor.load(); }
