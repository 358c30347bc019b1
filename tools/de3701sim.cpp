// de3701sim: a simulated DE3701 receiver on a pseudo-terminal, for running the
// program without the hardware.
//   de3701sim --link PATH [--addr-chars N] [--address A] [--crc] [--lcc] [--baud B] [--bite] [--signals]
// Prints the pseudo-terminal's path, serves until SIGINT or SIGTERM, then
// removes the link.
#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>

#include "tools/sim/receiversimulator.h"

namespace {

constexpr const char *Usage =
    "usage: de3701sim --link PATH [--addr-chars N] [--address A] [--crc] [--lcc] [--baud B]\n"
    "                 [--bite] [--signals]\n"
    "  --link PATH      also offer the receiver's line as PATH (a symbolic link)\n"
    "  --addr-chars N   address characters in every message: 0 (default), 1 or 2\n"
    "  --address A      the receiver's address (default 1)\n"
    "  --crc            three CRC characters in every non-empty message\n"
    "  --lcc            a link-control character at the start of every reply\n"
    "  --baud B         send replies at the pace of B baud, 10 bits a character\n"
    "  --bite           answer the first wake-up with a power-on BITE report\n"
    "  --signals        RF levels that vary over the band, as from an antenna\n";

// Accepts only when the whole text is a decimal int that fits: "12x" fails because parsing stops
// before the end, "" fails, and a value beyond int range fails with result_out_of_range.
bool ParseInt(std::string_view text, int &value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Exit status 2 marks a command-line error, apart from 1 when the receiver cannot be started.
int Fail(const std::string &message)
{
    std::cerr << "de3701sim: " << message << "\n" << Usage;
    return 2;
}

}   // namespace

int main(int argc, char **argv)
{
    TSimConfig config;
    std::string link;
    bool signalsOn = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Consumes the following argument by advancing i, so a flag missing its value fails here
        // instead of reading past argv.
        auto value = [&](int &out) { return i + 1 < argc && ParseInt(argv[++i], out); };
        // A trailing --link with nothing after it falls through to the last branch and is reported
        // as incomplete.
        if (arg == "--link" && i + 1 < argc) {
            link = argv[++i];
        } else if (arg == "--addr-chars") {
            if (!value(config.numAddrChars) || config.numAddrChars < 0 || config.numAddrChars > 2)
                return Fail("--addr-chars takes 0, 1 or 2");
        } else if (arg == "--address") {
            if (!value(config.address) || config.address < 0 || config.address > 99)
                return Fail("--address takes 0 to 99");
        } else if (arg == "--baud") {
            int baud = 0;
            if (!value(baud) || baud <= 0)
                return Fail("--baud takes a positive speed");
            // Each character takes 10 bits, so the delay is 10,000,000 / baud microseconds,
            // rounded to nearest; 9600 baud gives (10,000,000 + 4800) / 9600 = 1042.
            config.charDelayUs = int((10'000'000LL + baud / 2) / baud);
        } else if (arg == "--crc") {
            config.crc = true;
        } else if (arg == "--lcc") {
            config.lcc = true;
        } else if (arg == "--bite") {
            config.powerOnBite = true;
        } else if (arg == "--signals") {
            signalsOn = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else {
            return Fail("unknown or incomplete option " + std::string(arg));
        }
    }
    if (link.empty())
        return Fail("--link PATH is required");
    // Checked after the loop because --address and --addr-chars may come in either order.
    if (config.numAddrChars == 1 && config.address > 9)
        return Fail("one address character holds addresses 0 to 9");

    // The serving thread inherits the blocked signals; only sigwait sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must run before the simulator starts its thread; otherwise that thread could take SIGINT
    // with the default action and end the process without Stop, leaving the link behind.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TReceiverSimulator simulator(config);
    if (signalsOn) {
        // State() is taken by value, so the changes below only reach the simulator through
        // SetState.
        TSimState state = simulator.State();
        state.carriers = DefaultSimCarriers();
        state.rfLevel = 235;   // the noise floor between the signals
        state.rfRipple = 3;
        simulator.SetState(state);
    }
    if (!simulator.Start(link)) {
        std::cerr << "de3701sim: cannot open a pseudo-terminal or create " << link << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    // The flush from endl lets a parent process reading the output see the path at once.
    std::cout << simulator.DevicePath() << std::endl;

    int signal = 0;
    // Blocks until SIGINT or SIGTERM; either one leads to the same orderly Stop.
    sigwait(&signals, &signal);
    simulator.Stop();
    return 0;
}
