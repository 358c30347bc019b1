#pragma once
// Clocks and a loopback client shared by the benchmark programs.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// CPU time of the calling thread only (the GUI thread, not the simulator's).
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's resident memory, from /proc/self/statm.
inline long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

inline double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A blocking TCP connection to 127.0.0.1:port whose reads give up after
// `timeoutSec`, so a lost answer cannot hang a benchmark; -1 when it fails.
inline int ConnectLoopback(uint16_t port, int timeoutSec)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{timeoutSec, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The simplest possible client of the receiver's line: each command frame
// with its poll written at once, then the acknowledgement and the reply
// waited for (two CRs, 300 ms each at most). What the simulator and the
// kernel cost by themselves. Milliseconds for all of them, -1 when an answer
// did not come; cpuMs gets the calling thread's CPU time.
inline double BareClientMs(const std::string &device, const std::vector<std::string> &commands, double &cpuMs)
{
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const double t0 = NowMs(), cpu0 = ThreadCpuMs();
    bool ok = true;
    for (const std::string &command : commands) {
        const std::string frames = "\n" + command + "\r\n\r";
        if (::write(fd, frames.data(), frames.size()) != ssize_t(frames.size())) {
            ok = false;
            break;
        }
        int crs = 0;
        while (crs < 2) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 300) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            for (ssize_t k = 0; k < n; ++k)
                crs += buf[k] == '\r';
        }
        if (crs < 2) {
            ok = false;
            break;
        }
    }
    const double ms = NowMs() - t0;
    cpuMs = ThreadCpuMs() - cpu0;
    ::close(fd);
    return ok ? ms : -1;
}
