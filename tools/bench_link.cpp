// Link-layer benchmark: query exchanges (SendCommand + GetReply) of the main
// window against the receiver simulator on a pseudo-terminal, protocol NONE.
// First without line delay (throughput and CPU per exchange), then with the
// character time of 9600 baud 7E1 (10 bits per character) next to the wire-time
// floor of what the receiver sends. Usage: bench_link [exchanges]
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/program/globals.h"
#include "mainwindow/de3701.h"
#include "tests/support/sim_link.h"
#include "tools/benchhome.h"
#include "tools/benchutil.h"
#include "tools/sim/receiversimulator.h"

namespace {

constexpr double BaudRate = 9600;
constexpr double BitsPerChar = 10;   // start, 7 data, parity, stop

struct TLinkFigures {
    int ok = 0;
    double wallMs = 0, cpuMs = 0;
    double receivedChars = 0;   // per exchange: acknowledgement and reply with their framing
};

TLinkFigures Run(TDE3701 &w, const std::string &query, int count)
{
    TLinkFigures r;
    long chars = 0;
    const double wall0 = NowMs(), cpu0 = ThreadCpuMs();
    for (int i = 0; i < count; ++i) {
        if (w.SendCommand(query, "") && w.GetReply()) {
            ++r.ok;
            chars += 2 + long(RXReply.size()) + 2;   // LF CR of the acknowledgement, LF reply CR
        }
    }
    r.wallMs = NowMs() - wall0;
    r.cpuMs = ThreadCpuMs() - cpu0;
    r.receivedChars = r.ok ? double(chars) / r.ok : 0;
    return r;
}

bool Connect(TDE3701 &w, std::unique_ptr<TReceiverSimulator> &sim, int charDelayUs)
{
    if (w.Port())
        w.ClosePort(false);
    TSimConfig config;
    config.charDelayUs = charDelayUs;
    if (!RestartSimulator(sim, config))
        return false;
    CommParms.Protocol = 0;
    return w.OpenPort();
}

}   // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    const TBenchHome home;
    if (!home.Valid())
        return 1;
    TDE3701 w;
    if (w.FormCreateAborted()) {
        std::fprintf(stderr, "main window could not be created (documentation folder?)\n");
        return 1;
    }
    w.MSHOWC->setChecked(false);
    w.MSmeter->setChecked(false);

    std::unique_ptr<TReceiverSimulator> sim;
    if (!Connect(w, sim, 0)) {
        std::fprintf(stderr, "simulator or port failed\n");
        return 1;
    }
    Run(w, "QALL", 20);   // warm-up
    const TLinkFigures fast = Run(w, "QALL", count);
    std::printf("No line delay, %d x QALL: %d ok, %.0f exchanges/s, %.3f ms per exchange, CPU %.4f ms per "
                "exchange\n",
                count, fast.ok, fast.ok / (fast.wallMs / 1e3), fast.wallMs / count, fast.cpuMs / count);

    const int delayUs = int(BitsPerChar / BaudRate * 1e6 + 0.5);
    if (!Connect(w, sim, delayUs)) {
        std::fprintf(stderr, "simulator or port failed\n");
        return 1;
    }
    double rawCpuMs = 0;
    const int rawCount = count / 4 + 1;
    double rawMs =
        BareClientMs(sim->SlavePath(), std::vector<std::string>(std::size_t(rawCount), "QF"), rawCpuMs);
    if (rawMs >= 0) {
        rawMs /= rawCount;
        rawCpuMs /= rawCount;
    }
    const TLinkFigures slow = Run(w, "QF", count);
    const double perExchange = slow.wallMs / count;
    const double floorMs = slow.receivedChars * BitsPerChar / BaudRate * 1e3;
    std::printf("9600 baud 7E1 (%d us per character), %d x QF: %d ok, %.3f ms per exchange, wire-time floor "
                "%.3f ms (%.0f characters received), overhead %.3f ms, CPU %.4f ms per exchange\n",
                delayUs, count, slow.ok, perExchange, floorMs, slow.receivedChars, perExchange - floorMs,
                slow.cpuMs / count);
    std::printf(
        "  the same simulator and line with a bare client: %.3f ms per exchange (%.3f ms above the floor, "
        "CPU %.4f ms); the link layer adds %.3f ms\n",
        rawMs, rawMs - floorMs, rawCpuMs, perExchange - rawMs);

    w.ClosePort(false);
    sim->Stop();
    return fast.ok == count && slow.ok == count ? 0 : 2;
}
