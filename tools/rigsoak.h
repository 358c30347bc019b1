#pragma once
// Soak load for the rig-control server: clients, each on a thread of its own,
// that connect, send a random mix of valid, invalid, split and pipelined
// commands and leave at random moments, again and again until the time is up.
//
// A client counts the answer lines each request must get (queries, settings
// and refused commands alike) and reads exactly that many; a request whose
// client leaves before reading is not counted either way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

struct TSoakCounts {
    std::atomic<long> connections{0};
    std::atomic<long> connectFailures{0};
    std::atomic<long> requests{0};     // sent
    std::atomic<long> counted{0};      // sent and waited for
    std::atomic<long> answered{0};     // waited for and fully answered
    std::atomic<long> unanswered{0};   // waited for, answer missing or short
    std::atomic<long> modeUnanswered{
        0};   // of those: "set_mode", which answers nothing while the panel is busy
    std::atomic<long> split{0}, pipelined{0}, invalid{0};
    std::atomic<long> leftUnread{0}, leftMidLine{0}, leftHalfClosed{0}, quits{0};
};

class TSoakClient {
public:
    TSoakClient(uint16_t port, unsigned seed, TSoakCounts &counts) : port(port), rng(seed), counts(counts) {}

    void Run(std::chrono::steady_clock::time_point until)
    {
        while (std::chrono::steady_clock::now() < until) {
            if (!Connect()) {
                ++counts.connectFailures;
                Pause(50, 200);
                continue;
            }
            ++counts.connections;
            Session(until);
            ::close(fd);
            fd = -1;
            Pause(0, 50);
        }
    }

private:
    struct TRequest {
        std::string text;
        int lines;   // answer lines it must get
        bool invalid = false;
    };

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
    void Pause(int fromMs, int toMs)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(Pick(fromMs, toMs)));
    }

    bool Connect()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval tv{30, 0};   // a missing answer is counted, not waited for forever
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            return true;
        ::close(fd);
        fd = -1;
        return false;
    }

    TRequest Query()
    {
        static const TRequest queries[] = {
            {"f\n", 1},
            {"m\n", 2},
            {"l AGC\n", 1},
            {"l STRENGTH\n", 1},
            {"v\n", 1},
            {"t\n", 1},
            {"s\n", 2},
            {"\\chk_vfo\n", 1},
            {"\\get_freq\n", 1},
            {"\\get_lock_mode\n", 2},
            {"\\get_powerstat\n", 1},
            {"\\dump_state\n", 40},
        };
        return queries[Pick(0, std::size(queries) - 1)];
    }
    TRequest Setting()
    {
        switch (Pick(0, 4)) {
        case 0: return {"F " + std::to_string(Pick(100000, 29999999)) + "\n", 1};
        case 1: return {"\\set_freq " + std::to_string(Pick(100000, 29999999)) + ".000000\n", 1};
        case 2: {
            static const int agc[] = {0, 1, 2, 3, 5};
            return {"L AGC " + std::to_string(agc[Pick(0, 4)]) + "\n", 1};
        }
        case 3: return {"\\set_lock_mode " + std::to_string(Pick(0, 9)) + "\n", 1};
        default: return {"V VFOA\n", 1};
        }
    }
    TRequest Invalid()
    {
        switch (Pick(0, 7)) {
        case 0: return {"xyz\n", 1, true};
        case 1: return {"F abc\n", 1, true};
        case 2: return {"L RF 5\n", 1, true};
        case 3: return {"J 100\n", 1, true};   // not available
        case 4: return {"+f\n", 1, true};      // extended protocol
        case 5: return {"\\no_such\n", 1, true};
        case 6: return {std::string(300, 'x') + "\n", 1, true};   // cut at 255, still unknown
        default: return {"U NB 1\n", 1, true};                    // not available
        }
    }
    TRequest AnyRequest()
    {
        const int r = Pick(0, 9);
        if (r < 5)
            return Query();
        if (r < 8)
            return Setting();
        return Invalid();
    }

    static std::string Visible(const std::string &s)
    {
        std::string out;
        for (const char c : s.substr(0, 200))
            out += c == '\n' ? std::string("\\n") : std::string(1, c);
        return out;
    }

    bool SendAll(const std::string &s)
    {
        std::size_t at = 0;
        while (at < s.size()) {
            const ssize_t n = ::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Sends in two or three pieces cut anywhere, with short pauses between.
    bool SendInPieces(const std::string &s)
    {
        if (s.size() < 2)
            return SendAll(s);
        const std::size_t cut1 = static_cast<std::size_t>(Pick(1, int(s.size()) - 1));
        const std::size_t cut2 = static_cast<std::size_t>(Pick(int(cut1), int(s.size())));
        if (!SendAll(s.substr(0, cut1)))
            return false;
        Pause(1, 30);
        if (!SendAll(s.substr(cut1, cut2 - cut1)))
            return false;
        Pause(1, 30);
        return SendAll(s.substr(cut2));
    }
    // Reads exactly `lines` answer lines; false when they do not all come.
    bool ReadLines(int lines)
    {
        while (lines > 0) {
            const std::size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                lastAnswers += pending.substr(0, nl + 1);
                pending.erase(0, nl + 1);
                --lines;
                continue;
            }
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            pending.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    void Session(std::chrono::steady_clock::time_point until)
    {
        pending.clear();
        const int batches = Pick(1, 30);
        for (int b = 0; b < batches && std::chrono::steady_clock::now() < until; ++b) {
            // One request, a pipelined burst of several, or one in pieces;
            // a mode change always alone, so that a missing answer is its own.
            std::vector<TRequest> batch;
            const int shape = Pick(0, 9);
            bool mode = false;
            if (shape == 0) {
                static const char *modes[] = {"USB", "LSB", "AM", "CW", "FM", "RTTY"};
                batch.push_back(
                    {std::string("M ") + modes[Pick(0, 5)] + " " + std::to_string(Pick(0, 6)) + "000\n", 1});
                mode = true;
            } else {
                const int n = shape <= 2 ? Pick(2, 6) : 1;
                for (int i = 0; i < n; ++i)
                    batch.push_back(AnyRequest());
            }
            std::string text;
            int lines = 0;
            for (const TRequest &r : batch) {
                text += r.text;
                lines += r.lines;
                counts.invalid += r.invalid;
            }
            const bool inPieces = Pick(0, 4) == 0;
            counts.requests += static_cast<long>(batch.size());
            counts.pipelined += batch.size() > 1;
            counts.split += inPieces;

            // Leaving at a random moment: right after sending, in the middle of
            // a line, half-closed, or by "quit".
            const int leave = Pick(0, 39);
            if (leave == 0) {
                SendAll(text);
                ++counts.leftUnread;
                return;
            }
            if (leave == 1) {
                SendAll(text + "F 71");
                ++counts.leftMidLine;
                return;
            }
            if (leave == 2) {
                SendAll(text);
                ::shutdown(fd, SHUT_WR);
                ++counts.leftHalfClosed;
                return;
            }
            if (!(inPieces ? SendInPieces(text) : SendAll(text)))
                return;
            counts.counted += static_cast<long>(batch.size());
            previous = lastText + " => " + Visible(lastAnswers);
            lastText = Visible(text);
            lastAnswers.clear();
            const auto t0 = std::chrono::steady_clock::now();
            if (ReadLines(lines)) {
                counts.answered += static_cast<long>(batch.size());
            } else {
                counts.unanswered += static_cast<long>(batch.size());
                counts.modeUnanswered += mode;
                if (counts.unanswered < 20)
                    std::fprintf(
                        stderr,
                        "unanswered after %.1f s (errno %d, %d lines expected, in pieces %d, batch %d): [%s] "
                        "got [%s]; before: [%s]\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), errno,
                        lines, inPieces, b, Visible(text).c_str(), Visible(lastAnswers + pending).c_str(),
                        previous.c_str());
                return;   // out of step: start afresh
            }
            if (leave == 3) {
                SendAll("q\n");
                ++counts.requests;
                ++counts.counted;
                if (ReadLines(1))
                    ++counts.answered;
                else
                    ++counts.unanswered;
                ++counts.quits;
                return;
            }
            Pause(0, 20);
        }
    }

    uint16_t port;
    std::mt19937 rng;
    TSoakCounts &counts;
    int fd = -1;
    std::string pending;
    std::string lastText, lastAnswers, previous;
};
