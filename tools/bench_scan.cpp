// Band-scan benchmark: scans of 100, 1,000 and 10,000 points through the
// band-scan window against the receiver simulator, both directions of the
// line paced like 9600 baud 7E1 (one character at a time each way, 10 bits
// per character), protocol NONE. Prints per point the time, the line's floor
// (what that line has to carry one character after the other for the
// exchanges of a point, as the simulator counted it: no program can be
// quicker), their ratio, the time of a bare client replaying the same frames
// on the same line and the program's ratio to it, and the GUI thread's CPU
// time; during the longest scan a rig-control client asks "f" now and then
// and the answer latency is printed next to the time of one point.
//
//   bench_scan [--no-delay] [--every MS] [--rx-log] [POINTS ...]
//
// --no-delay runs the line at full speed (CPU figures only, quickly);
// --every is the mean pause between two "f" requests (default 250 ms; each
// pause is drawn from 0.5 to 1.5 times it, so the requests do not keep step
// with the points); --rx-log logs every receiver message in the message pane.
#include <QAction>
#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/program/activities.h"
#include "core/program/globals.h"
#include "core/program/startup.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/de3701.h"
#include "tests/support/scoped_override.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/sim_link.h"
#include "tools/benchhome.h"
#include "tools/benchutil.h"
#include "tools/sim/receiversimulator.h"
#include "windows/scanseries.h"
#include "windows/uscanwindow.h"

namespace {

constexpr double BaudRate = 9600;
constexpr double BitsPerChar = 10;   // start, 7 data, parity, stop
constexpr double CharMs = BitsPerChar / BaudRate * 1e3;
// Handshake NONE: the link pauses neither after a command frame (the RTS pulse
// of CTR and RTS) nor before dropping RTS after a reply.
constexpr double MandatedPauseMsPerPoint = 0;
constexpr int32_t StartHz = 5'000'000;
constexpr int32_t StepHz = 1000;

// What the scan loop looks like each time it lets events run: once per point,
// after the point's level query and the next frequency.
struct TSample {
    int points = 0;
    double wallMs = 0, cpuMs = 0;
    uint64_t chars = 0;        // both directions, as the simulator counted them
    uint64_t floorChars = 0;   // what the line carries one after the other
};

struct TScanFigures {
    int points = 0;      // points between the first and the last sample
    double wallMs = 0;   // per point
    double cpuMs = 0;    // per point
    double floorMs =
        0;              // per point: the line's floor characters x 10 bits at 9600 baud, plus mandated pauses
    double chars = 0;   // per point, both directions
    double worstMs = 0;   // the longest pass, from one pause for events to the next
    int worstAt = 0;      // the points on the chart when it ended
};

// A blocking loopback client on a thread of the benchmark: the program under
// test keeps its server on the GUI thread.
class TFrequencyAsker {
public:
    TFrequencyAsker(uint16_t port, int everyMs) : port(port), everyMs(everyMs) {}
    ~TFrequencyAsker() { Finish(); }

    void Start()
    {
        thread = std::thread([this] { Run(); });
    }
    void Finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    std::vector<double> Latencies() const { return latencies; }
    int Unanswered() const { return unanswered; }

private:
    void Run()
    {
        const int fd = ConnectLoopback(port, 5);   // an answer later than 5 s counts as none
        if (fd < 0) {
            unanswered = -1;
            return;
        }
        std::mt19937 rng(3701);
        std::uniform_int_distribution<int> pause(everyMs * 500, everyMs * 1500);
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
            if (stop)
                break;
            const double t0 = NowMs();
            if (::send(fd, "f\n", 2, MSG_NOSIGNAL) != 2) {
                ++unanswered;
                break;
            }
            std::string got;
            bool answered = false;
            while (!answered) {
                char buf[128];
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                got.append(buf, std::size_t(n));
                answered = got.find('\n') != std::string::npos;
            }
            if (!answered) {
                ++unanswered;
                break;
            }
            latencies.push_back(NowMs() - t0);
        }
        ::send(fd, "q\n", 2, MSG_NOSIGNAL);
        ::close(fd);
    }

    uint16_t port;
    int everyMs;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::vector<double> latencies;
    int unanswered = 0;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

uint16_t FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// One scan of `points` points on a cleared chart, pressed as the user presses Start.
TScanFigures Scan(TFSCAN &scan, TReceiverSimulator &sim, int points, bool paced,
                  const std::function<void()> &started)
{
    scan.BCLEARSCANClick();
    scan.IEFSTART->SetValue(StartHz);
    scan.IEFSTOP->SetValue(StartHz + (points - 1) * StepHz);
    scan.IEFSTEP->SetValue(StepHz);

    std::vector<TSample> samples;
    samples.reserve(std::size_t(points) + 1);
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!Activities().Running(TActivity::BandScan, &scan))
            return;
        if (samples.empty() && started)
            started();
        samples.push_back({scan.ScanSignalLevel->Count(), NowMs(), ThreadCpuMs(),
                           sim.BytesReceived() + sim.BytesSent(), sim.LineFloorChars()});
    });
    probe.start();
    scan.BSTARTScaNClick();
    probe.stop();

    TScanFigures f;
    if (samples.size() < 2)
        return f;
    const TSample &a = samples.front(), &b = samples.back();
    f.points = b.points - a.points;
    if (f.points <= 0)
        return f;
    f.wallMs = (b.wallMs - a.wallMs) / f.points;
    f.cpuMs = (b.cpuMs - a.cpuMs) / f.points;
    f.chars = double(b.chars - a.chars) / f.points;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double pass = samples[i].wallMs - samples[i - 1].wallMs;
        if (pass > f.worstMs) {
            f.worstMs = pass;
            f.worstAt = samples[i].points;
        }
    }
    f.floorMs = paced ? double(b.floorChars - a.floorChars) / f.points * CharMs + MandatedPauseMsPerPoint : 0;
    return f;
}

// The frames of `points` scan points, as the window sends them after its
// set-up, replayed by a bare client on the same line: per point the level
// query and the next frequency. Per point: the time, the line's floor and
// the CPU time.
struct TBareFigures {
    double wallMs = -1, floorMs = 0, cpuMs = 0;
};
TBareFigures BareScan(TReceiverSimulator &sim, int points, bool paced)
{
    std::vector<std::string> commands;
    for (int i = 0; i < points; ++i) {
        commands.push_back("QRFL");
        commands.push_back("F" + std::to_string(StartHz + (i + 1) * StepHz));
    }
    TBareFigures f;
    const uint64_t floor0 = sim.LineFloorChars();
    double cpuMs = 0;
    const double ms = BareClientMs(sim.SlavePath(), commands, cpuMs);
    if (ms < 0)
        return f;
    f.wallMs = ms / points;
    f.cpuMs = cpuMs / points;
    f.floorMs = paced ? double(sim.LineFloorChars() - floor0) / points * CharMs + MandatedPauseMsPerPoint : 0;
    return f;
}

// The mean of the bare runs that completed; one that timed out has no figures.
TBareFigures MeanOfCompleted(const std::vector<TBareFigures> &runs, int &failed)
{
    TBareFigures sum{0, 0, 0};
    int completed = 0;
    failed = 0;
    for (const TBareFigures &r : runs) {
        if (r.wallMs < 0) {
            ++failed;
            continue;
        }
        sum.wallMs += r.wallMs;
        sum.floorMs += r.floorMs;
        sum.cpuMs += r.cpuMs;
        ++completed;
    }
    if (completed == 0)
        return {};   // no figures
    return {sum.wallMs / completed, sum.floorMs / completed, sum.cpuMs / completed};
}

std::string BareRunText(const TBareFigures &f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", f.wallMs);
    return f.wallMs < 0 ? std::string("failed (timed out)") : std::string(text);
}

bool SwitchOn(TDE3701 &window, TReceiverSimulator &sim, const TSimConfig &config)
{
    TSimState state = sim.State();
    state.carriers = DefaultSimCarriers();
    state.rfLevel = 235;
    state.rfRipple = 3;
    sim.SetState(state);
    if (!sim.Start()) {
        std::fprintf(stderr, "the receiver simulator did not start\n");
        return false;
    }
    CommParms = {};
    UseSimulatorLink(sim.SlavePath(), config);
    CommParms.Parity = 1;
    CommParms.Protocol = 0;
    TCPServerPort = FreePort();
    window.MSmeter->setChecked(true);   // the level poll runs until the scan borrows it
    window.MSHOWC->setChecked(false);
    window.MSHOWHAMLIB->setChecked(false);
    window.SaveConfig();
    window.PowerOn();
    if (PanelState != 1 || !window.DE3701Server->isListening()) {
        std::fprintf(stderr, "power-on with the simulator failed\n");
        return false;
    }
    return true;
}

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool paced = true;
    int everyMs = 250;
    bool rxLog = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-delay") {
            paced = false;
        } else if (a == "--every" && i + 1 < argc) {
            everyMs = std::clamp(std::atoi(argv[++i]), 1, 60000);
        } else if (a == "--rx-log") {
            rxLog = true;
        } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
            counts.push_back(std::clamp(std::atoi(a.c_str()), 2, 20000));
        } else {
            std::fprintf(stderr, "usage: %s [--no-delay] [--every MS] [--rx-log] [POINTS ...]\n", argv[0]);
            return 2;
        }
    }
    if (counts.empty())
        counts = {100, 1000, 10000};

    QApplication app(argc, argv);
    const TBenchHome home;
    if (!home.Valid())
        return 1;
    TDE3701 window;
    if (!MainWindowShown(window))
        return 1;
    TFSCAN scan;

    TSimConfig config;
    config.charDelayUs = paced ? int(CharMs * 1e3 + 0.5) : 0;
    config.paceInput = paced;
    TReceiverSimulator sim(config);
    if (!SwitchOn(window, sim, config))
        return 1;
    window.MSHOWC->setChecked(rxLog);
    scan.show();

    if (paced)
        std::printf("Band scans at 9600 baud 7E1 (%d us per character, both directions), handshake NONE: "
                    "mandated pauses %.0f ms per point\n",
                    config.charDelayUs, MandatedPauseMsPerPoint);
    else
        std::printf("Band scans without line delay (CPU figures only), handshake NONE\n");
    std::printf("%8s %10s %10s %10s %8s %8s %10s %10s %10s %16s\n", "points", "points/s", "wall ms",
                "floor ms", "chars", "ratio", "bare ms", "x bare", "CPU ms", "worst pass ms");
    std::fflush(stdout);

    // The program's port is not read while no scan runs: the bare client has
    // the line to itself, before the scans and again after them.
    const int bareCount = std::min(1000, *std::max_element(counts.begin(), counts.end()));
    const TBareFigures bareBefore = BareScan(sim, bareCount, paced);
    int failures = 0;

    double onePointMs = 0;
    std::vector<double> latencies;
    int unanswered = 0;
    const int longest = *std::max_element(counts.begin(), counts.end());
    bool asked = false;
    std::vector<TScanFigures> rows;
    for (const int n : counts) {
        TFrequencyAsker asker(TCPServerPort, everyMs);
        const bool ask = n == longest && !asked;
        const TScanFigures f =
            Scan(scan, sim, n, paced,
                 ask ? std::function<void()>([&] { asker.Start(); }) : std::function<void()>());
        asker.Finish();
        if (ask) {
            asked = true;
            latencies = asker.Latencies();
            unanswered = asker.Unanswered();
            onePointMs = f.wallMs;
        }
        const bool complete = scan.ScanSignalLevel->Count() == n;
        failures += !complete;
        rows.push_back(f);
        rows.back().points = complete ? n : -n;
    }
    const TBareFigures bareAfter = BareScan(sim, bareCount, paced);
    int bareFailed = 0;
    const TBareFigures bare = MeanOfCompleted({bareBefore, bareAfter}, bareFailed);
    failures += bareFailed;
    for (const TScanFigures &f : rows) {
        // Without a bare run that completed there is nothing to compare with.
        char bareColumns[32] = "         -          -";
        if (bare.wallMs > 0)
            std::snprintf(bareColumns, sizeof bareColumns, "%10.3f %10.3f", bare.wallMs,
                          f.wallMs / bare.wallMs);
        std::printf("%8d %10.1f %10.3f %10.3f %8.1f %8.3f %s %10.4f %8.3f (at %d)%s\n", std::abs(f.points),
                    f.wallMs > 0 ? 1e3 / f.wallMs : 0, f.wallMs, f.floorMs, f.chars,
                    f.floorMs > 0 ? f.wallMs / f.floorMs : 0, bareColumns, f.cpuMs, f.worstMs, f.worstAt,
                    f.points > 0 ? "" : "  (scan incomplete)");
    }
    std::printf("  floor: per point, what the line carries one character after the other (as the simulator "
                "counted it: command, the longer of poll and acknowledgement, which cross, reply) x 10 bits "
                "at 9600 baud%s\n",
                paced ? " + mandated pauses" : "");
    std::printf("  bare: a bare client replaying the frames of %d points on the same line, before and after "
                "the scans: %s and %s per point",
                bareCount, BareRunText(bareBefore).c_str(), BareRunText(bareAfter).c_str());
    if (bare.wallMs < 0)
        std::printf("; both runs failed, no bare figures\n");
    else
        std::printf("; from the %d that completed: floor %.3f ms (ratio %.3f), CPU %.4f ms per point\n",
                    2 - bareFailed, bare.floorMs, bare.floorMs > 0 ? bare.wallMs / bare.floorMs : 0,
                    bare.cpuMs);

    std::sort(latencies.begin(), latencies.end());
    if (unanswered < 0) {
        std::printf("rig-control client could not connect\n");
        ++failures;
    } else {
        std::printf("\"f\" during the %d-point scan%s: %zu answered, %d unanswered; latency median %.3f ms, "
                    "95th percentile %.3f ms, worst %.3f ms; one point takes %.3f ms\n",
                    longest, rxLog ? " (receiver messages logged)" : "", latencies.size(), unanswered,
                    Percentile(latencies, 0.5), Percentile(latencies, 0.95),
                    latencies.empty() ? 0.0 : latencies.back(), onePointMs);
        failures += unanswered > 0 || latencies.empty();
    }
    scan.hide();
    window.PowerOff();
    sim.Stop();
    return failures ? 1 : 0;
}
