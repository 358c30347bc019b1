// Benchmark: get_freq round trips on loopback against the program's
// rig-control server, side by side with Hamlib's rigctld -m 1 (its dummy rig)
// started here on another loopback port.
//
//   bench_rigctl [--requests N] [--clients C] [--per-client M] [--no-receiver]
//   bench_rigctl --soak MINUTES [--clients C] [--rx-log]
//
// One client sends N "f" requests one after the other (latency: median, p99);
// then C clients send M each at the same time (total rate). The program runs
// switched on with the receiver simulator behind it (its level poll running),
// and, unless --no-receiver, also with the server alone. The load runs on a
// thread of its own; the program's server stays on the GUI thread as always.
//
// --soak: C clients (default 50) connect, send a random mix of valid, invalid,
// split and pipelined commands and leave at random moments for MINUTES, with
// the program switched on with the simulator and the message pane logging
// every rig-control command (and, with --rx-log, every receiver message).
// Reports whether every request waited for was answered, and the resident
// memory after the first minute and at the end.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/program/globals.h"
#include "core/program/startup.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/de3701.h"
#include "tests/support/scoped_override.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/sim_link.h"
#include "tools/benchhome.h"
#include "tools/benchutil.h"
#include "tools/rigsoak.h"
#include "tools/sim/receiversimulator.h"

namespace {

using TSteadyClock = std::chrono::steady_clock;

// A blocking loopback client connection; closed with the object.
class TLoopbackClient {
public:
    explicit TLoopbackClient(uint16_t port)
    {
        fd = ConnectLoopback(port, 10);   // a lost answer must not hang the benchmark
    }
    ~TLoopbackClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TLoopbackClient(const TLoopbackClient &) = delete;
    TLoopbackClient &operator=(const TLoopbackClient &) = delete;

    bool Ok() const { return fd >= 0; }

    // Sends the request and reads one answer line; false when none came.
    bool RoundTrip(const char *request, std::size_t length)
    {
        if (::send(fd, request, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
            return false;
        for (;;) {
            const std::size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                pending.erase(0, nl + 1);
                return true;
            }
            char buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            pending.append(buf, static_cast<std::size_t>(n));
        }
    }
    void Quit() { ::send(fd, "q\n", 2, MSG_NOSIGNAL); }

private:
    int fd = -1;
    std::string pending;
};

struct TResult {
    double medianUs = 0, p99Us = 0;
    double rate = 0;
    long sent = 0, answered = 0;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

TResult Measure(uint16_t port, int requests, int clients, int perClient)
{
    static const char get[] = "f\n";
    TResult r;
    {
        TLoopbackClient c(port);
        if (!c.Ok())
            return r;
        for (int i = 0; i < 200; ++i)   // warm-up
            c.RoundTrip(get, 2);
        std::vector<double> us;
        us.reserve(static_cast<std::size_t>(requests));
        for (int i = 0; i < requests; ++i) {
            const auto t0 = TSteadyClock::now();
            ++r.sent;
            if (!c.RoundTrip(get, 2))
                break;
            ++r.answered;
            us.push_back(std::chrono::duration<double, std::micro>(TSteadyClock::now() - t0).count());
        }
        c.Quit();
        r.medianUs = Percentile(us, 0.5);
        r.p99Us = Percentile(us, 0.99);
    }

    std::atomic<long> answered{0}, sent{0};
    std::vector<std::thread> load;
    const auto t0 = TSteadyClock::now();
    for (int k = 0; k < clients; ++k) {
        load.emplace_back([&] {
            TLoopbackClient c(port);
            if (!c.Ok())
                return;
            for (int i = 0; i < perClient; ++i) {
                ++sent;
                if (!c.RoundTrip(get, 2))
                    return;
                ++answered;
            }
            c.Quit();
        });
    }
    for (std::thread &t : load)
        t.join();
    const double seconds = std::chrono::duration<double>(TSteadyClock::now() - t0).count();
    r.rate = seconds > 0 ? static_cast<double>(answered) / seconds : 0;
    r.sent += sent;
    r.answered += answered;
    return r;
}

void WaitMs(int ms)
{
    const auto end = TSteadyClock::now() + std::chrono::milliseconds(ms);
    while (TSteadyClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

uint16_t FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Runs the load on a thread while the GUI loop serves the program's clients.
TResult MeasureWhileServing(uint16_t port, int requests, int clients, int perClient)
{
    TResult r;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        r = Measure(port, requests, clients, perClient);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    return r;
}

void Print(const char *title, const TResult &ours, const TResult &theirs, int requests, int clients,
           int perClient)
{
    std::printf("\n%s\n", title);
    std::printf("  %-44s %14s %14s\n", "", "ombrix", "rigctld -m 1");
    std::printf("  one client, %d requests: median (us)%*s %14.1f %14.1f\n", requests, 7, "", ours.medianUs,
                theirs.medianUs);
    std::printf("  one client, %d requests: p99 (us)%*s %14.1f %14.1f\n", requests, 10, "", ours.p99Us,
                theirs.p99Us);
    std::printf("  %d clients x %d requests: rate (/s)%*s %14.0f %14.0f\n", clients, perClient, 6, "",
                ours.rate, theirs.rate);
    std::printf("  answered / sent%*s %7ld/%-6ld %7ld/%-6ld\n", 29, "", ours.answered, ours.sent,
                theirs.answered, theirs.sent);
    std::fflush(stdout);
}

// Switched on as by the power switch, with the simulator as the receiver.
bool SwitchOnWithSimulator(TDE3701 &window, TReceiverSimulator &sim)
{
    if (!sim.Start()) {
        std::fprintf(stderr, "the receiver simulator did not start\n");
        return false;
    }
    UseSimulatorLink(sim.SlavePath());
    window.MSmeter->setChecked(true);
    TCPServerPort = FreePort();
    window.SaveConfig();
    window.PowerOn();
    if (PanelState != Panel::Normal || !window.DE3701Server->isListening()) {
        std::fprintf(stderr, "power-on with the simulator failed\n");
        return false;
    }
    return true;
}

// The program switched on with the simulator, its pane logging, under the soak load.
int Soak(TDE3701 &window, int minutes, int clients, bool rxLog)
{
    TReceiverSimulator sim;
    CommParms.Protocol = 0;   // no RTS pulses: the simulator answers at once
    window.MSHOWHAMLIB->setChecked(true);
    window.MSHOWC->setChecked(rxLog);
    if (!SwitchOnWithSimulator(window, sim))
        return 1;
    std::printf("soak: %d clients for %d min against the simulator; pane logs rig-control commands%s\n",
                clients, minutes, rxLog ? " and receiver messages" : "");
    std::fflush(stdout);

    TSoakCounts counts;
    const auto start = TSteadyClock::now();
    const auto until = start + std::chrono::minutes(minutes);
    std::atomic<int> running{clients};
    std::vector<std::thread> load;
    for (int k = 0; k < clients; ++k) {
        load.emplace_back([&, k] {
            TSoakClient(TCPServerPort, 3701u + static_cast<unsigned>(k), counts).Run(until);
            --running;
        });
    }
    // Looked at from a timer: it fires also while the GUI thread is deep in
    // handlers that process events.
    long rssMinute = 0, rssPeak = 0;
    qsizetype paneMinute = 0;
    int seconds = 0;
    QTimer monitor;
    QObject::connect(&monitor, &QTimer::timeout, [&] {
        sim.ClearLog();   // the simulator's own record of frames is no part of the program
        rssPeak = std::max(rssPeak, ResidentKiB());
        if (++seconds % 60 != 0)
            return;
        if (seconds == 60) {
            rssMinute = ResidentKiB();
            paneMinute = window.MessageLines().size();
        }
        std::printf("  %3d min: %ld connections, %ld requests, %ld answered, %ld unanswered; "
                    "resident %ld KiB; pane %lld lines; %lld connections open\n",
                    seconds / 60, counts.connections.load(), counts.requests.load(), counts.answered.load(),
                    counts.unanswered.load(), ResidentKiB(),
                    static_cast<long long>(window.MessageLines().size()),
                    static_cast<long long>(window.DE3701Server->children().size()));
        std::fflush(stdout);
    });
    monitor.start(1000);
    while (running > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    monitor.stop();
    for (std::thread &t : load)
        t.join();
    WaitMs(500);   // the last clients' leaving
    const long rssEnd = ResidentKiB();
    const bool alive = PanelState == Panel::Normal && window.DE3701Server->isListening();
    window.PowerOff();

    const double growth = rssMinute > 0 ? 100.0 * double(rssEnd - rssMinute) / double(rssMinute) : 0;
    std::printf("\nsoak results\n");
    std::printf("  connections %ld (failed to connect %ld), quits %ld\n", counts.connections.load(),
                counts.connectFailures.load(), counts.quits.load());
    std::printf("  requests sent %ld: pipelined bursts %ld, sent in pieces %ld, invalid %ld\n",
                counts.requests.load(), counts.pipelined.load(), counts.split.load(), counts.invalid.load());
    std::printf("  left: right after sending %ld, in the middle of a line %ld, half-closed %ld\n",
                counts.leftUnread.load(), counts.leftMidLine.load(), counts.leftHalfClosed.load());
    std::printf("  requests waited for %ld: answered %ld, unanswered %ld (set_mode %ld)\n",
                counts.counted.load(), counts.answered.load(), counts.unanswered.load(),
                counts.modeUnanswered.load());
    std::printf("  resident memory: after 1 min %ld KiB, at the end %ld KiB (%+.1f %%), peak %ld KiB\n",
                rssMinute, rssEnd, growth, rssPeak);
    std::printf("  pane lines: after 1 min %lld, at the end %lld; program still on and listening: %s\n",
                static_cast<long long>(paneMinute), static_cast<long long>(window.MessageLines().size()),
                alive ? "yes" : "no");
    const bool ok = alive && counts.unanswered == 0 && std::abs(growth) <= 10.0;
    std::printf("\n%s\n", ok ? "Soak passed." : "Soak FAILED.");
    return ok ? 0 : 1;
}

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int requests = 5000, clients = 20, perClient = 1000;
    bool withBare = true;
    int soakMinutes = 0;
    bool soakClientsGiven = false, rxLog = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](int &v) {
            if (i + 1 < argc)
                v = std::max(1, std::atoi(argv[++i]));
        };
        if (a == "--requests")
            next(requests);
        else if (a == "--clients") {
            next(clients);
            soakClientsGiven = true;
        } else if (a == "--soak")
            next(soakMinutes);
        else if (a == "--rx-log")
            rxLog = true;
        else if (a == "--per-client")
            next(perClient);
        else if (a == "--no-receiver")
            withBare = false;
        else {
            std::fprintf(stderr,
                         "usage: %s [--requests N] [--clients C] [--per-client M] [--no-receiver]\n"
                         "       %s --soak MINUTES [--clients C] [--rx-log]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    requests = std::min(requests, 1000000);
    clients = std::min(clients, 200);
    perClient = std::min(perClient, 100000);
    soakMinutes = std::min(soakMinutes, 24 * 60);

    QApplication app(argc, argv);
    const TBenchHome home;
    if (!home.Valid())
        return 1;
    TDE3701 window;
    if (window.FormCreateAborted()) {
        std::fprintf(stderr, "the main window could not be created (documentation folder?)\n");
        return 1;
    }
    window.show();
    if (soakMinutes > 0)
        return Soak(window, soakMinutes, soakClientsGiven ? clients : 50, rxLog);

    const QString rigctldPath = QStandardPaths::findExecutable("rigctld");
    if (rigctldPath.isEmpty()) {
        std::fprintf(stderr, "rigctld (Debian's libhamlib-utils) is not installed\n");
        return 1;
    }
    const uint16_t theirPort = FreePort();
    QProcess rigctld;
    rigctld.start(rigctldPath, {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(theirPort)});
    if (!rigctld.waitForStarted(5000)) {
        std::fprintf(stderr, "rigctld did not start\n");
        return 1;
    }
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = TLoopbackClient(theirPort).Ok();
        if (!up)
            WaitMs(50);
    }
    if (!up) {
        std::fprintf(stderr, "rigctld does not accept connections\n");
        return 1;
    }

    int failures = 0;
    if (withBare) {
        // The server alone: nothing else runs on the GUI thread.
        RXState.FreqHz = 7000000;
        TCPServerPort = FreePort();
        window.StartServer();
        if (!window.DE3701Server->isListening()) {
            std::fprintf(stderr, "the program's server does not listen\n");
            return 1;
        }
        const TResult ours = MeasureWhileServing(TCPServerPort, requests, clients, perClient);
        window.StopServer();
        const TResult theirs = Measure(theirPort, requests, clients, perClient);
        Print("get_freq, server alone (no receiver exchanges)", ours, theirs, requests, clients, perClient);
        failures += ours.answered != ours.sent || theirs.answered != theirs.sent;
    }

    {
        // Switched on with the simulated receiver; the level poll shares the GUI thread.
        TReceiverSimulator sim;
        window.MSHOWHAMLIB->setChecked(false);
        if (!SwitchOnWithSimulator(window, sim))
            return 1;
        const TResult ours = MeasureWhileServing(TCPServerPort, requests, clients, perClient);
        const TResult theirs = Measure(theirPort, requests, clients, perClient);
        window.PowerOff();
        Print("get_freq, switched on with the receiver simulator (level poll every 500 ms)", ours, theirs,
              requests, clients, perClient);
        failures += ours.answered != ours.sent || theirs.answered != theirs.sent;
    }

    rigctld.terminate();
    if (!rigctld.waitForFinished(3000))
        rigctld.kill();
    std::printf("\n%s\n", failures ? "Some requests were not answered." : "All requests answered.");
    return failures ? 1 : 0;
}
