#pragma once
// A DE3701 receiver simulator on a pseudo-terminal. It speaks the receiver side
// of the remote-control protocol, keeps a receiver state, records every frame
// it receives and can inject faults. Runs on a thread of its own so tests can
// use it in-process; tools/de3701sim.cpp wraps it as a program.
//
// Exchange: a command frame (LF [addr] cmd params [CRC] CR) is answered with an
// acknowledgement, an empty-payload message; the poll frame that follows
// (LF [addr] CR) is answered with the reply: the data for a query, an empty
// payload for a setting, an error report for a refused or unknown command.
// An empty frame with no reply pending is the wake-up: it is acknowledged and
// its poll gets an empty reply (with powerOnBite the very first message sent
// after Start() carries the report BITE1,0999; instead of the empty ack).
// Messages sent: LF [link-control char] [addr] payload [CRC] CR; the CRC
// (CRC-16/ARC in three characters 0x20 + bits 15..12, 11..6, 5..0) covers
// address + payload and is left out for an empty payload. Frames for another
// address and frames whose CRC does not match get no answer at all, nor does
// the poll that follows a frame with a bad CRC.
//
// Link-control character (lcc): 0x40 plus bit 0 in an acknowledgement, bit 1
// when the payload is an error report, bit 2 while a fault is reported, bit 3
// in remote mode, bit 4 while a receiver scan runs.
//
// Reply layouts (one field per keyword, each ended by ";", values at fixed
// positions; numbers with "." whatever the locale):
//   QALL    F7000000;M1;B01,01;AGC0,1;BFO00.00;G128;CORL100;ANT1;MUTE0;FAULT0;
//           COR0;C0,0;AUDIO1;DIVM0;PASSB00,00;PASSF00.00;  (+ FLGn; while DLTA)
//           BFO: kHz in five characters ("-0.50", "01.50"); G, CORL: 3 digits
//   QSQU SQU0;  QCHAN CHAN07;  QRFAMP RFAMP0;  QG G128;  QCORL CORL100;
//   QAFL AFL100;  QRFL RFL120;  QAGC AGC0,1;  QB B01,01;  QF F7000000;  QM M1;
//   QBFO BFO00.00;  QMUTE MUTE0;  QREM REM1;
//   QSN SN"123456";  QID ID"DE3701","HF Receiver","123456";  QSW SW"1.23","4.56";
//   QLINK LINK"9600,E,7,1";
//   QBWL    BWL1,01,1,02,2,01,3,01,3,02,3,03,;  (type, number pairs; the last
//           character before ";" is a spare ",")
//   QBCON t,n  BCON1,01,1,0.300K,2.700K,1.500K;  (type, number, position, low,
//           high and offset edge in kHz); an unknown filter: an empty reply
//   QSCCH   SCCH00,99,01.00,0;  (first, last channel, dwell s in 5 chars, COR)
//   QSCAN   SCAN0,0;  (action 0 stop / 1 frequency / 2 channel scan, direction)
//   QSCFR   SCFR00015000,30000000,00000100,00000010,0;  (start, stop, step in Hz,
//           sweep rate in Hz/s, 8 digits each, COR)
//   QBITE   BITE2,0005;  the test in progress of the running level (idle: the last
//           level and test); a failed test: BITE2,0005;FAULT TEST005;  the end
//           of a level: BITE2,0999;  error list (level 7, entry n):
//           BITE7,0206,"Out of tolerance";  or BITE7,0999; past the last entry
//   QFAULT  FAULT0;  (5: serious faults)
//   errors  ERR1,"XYZ","unknown command";  ERR2,"F","invalid parameter";
// BITE: "BITE" 2,nnn or 5,nnn starts confidence / factory (endless) BITE at the
// first test >= nnn; each QBITE after the first reports the next test; a test in
// TSimState::biteFaults halts the run until "BITE" level,next continues it.
// "BITE" 4,nnn runs one test; "BITE" 7,nnn selects entry nnn of the error list
// (answered BITE7,nnnn;); "RCL" ends a run.
// Channels: "CHAN" n recalls channel n; after "DLTA" it only shows channel n
// (QALL, QCHAN report it) until "RCL"; "CHAN" and "STRE" with an empty parameter
// recall / store the channel last shown. "FLG" sets the shown (or current)
// channel's scan flag, "CHGF" every channel's. A receiver scan ("SCAN" 1 / 2)
// steps the frequency or the flagged channels as time passes.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

struct TSimFilter {
    int type = 1;     // 1 upper sideband, 2 lower sideband, 3 symmetric
    int number = 1;   // number within its type
    int position = 0;
    double lowKHz = 0;   // passband edges in kHz
    double highKHz = 0;
    double offsetKHz = 0;
};

struct TSimChannel {
    int32_t freqHz = 0;
    int mode = 1;
    int bwType = 1, bwNumber = 1;
    int agcMode = 0, agcTime = 1;
    bool scanFlag = false;
};

// 2.4 and 3.0 kHz upper sideband, 2.4 kHz lower sideband, 0.5, 6 and 12 kHz symmetric.
std::vector<TSimFilter> DefaultSimFilters();
// Channel n: 3 MHz + n x 250 kHz, USB / LSB / AM in turn, every tenth flagged for scans.
std::array<TSimChannel, 100> DefaultSimChannels();

// A carrier on the band: strongest (lowest RF level code) at freqHz, fading to
// the noise floor widthHz either side.
struct TSimCarrier {
    int32_t freqHz = 0;
    int32_t widthHz = 10000;
    int levelCode = 60;
};

// Broadcast-band-like signals across 0 to 30 MHz, so a band scan has a shape.
std::vector<TSimCarrier> DefaultSimCarriers();

struct TSimState {
    int32_t freqHz = 7000000;
    int mode = 1;                   // 0 AUX .. 8 ISB lower
    int bwType = 1, bwNumber = 1;   // selected filter
    int agcMode = 0, agcTime = 1;
    int32_t bfoHz = 0;
    bool squelchOn = false;
    int corLevel = 100;
    int ifGain = 128;
    int rfAmp = 0;
    bool mute = false;
    int remote = 0;   // 0 local, 1 remote, 2 remote locked
    int antenna = 1;
    int channel = 1;
    int rfLevel = 120, afLevel = 100;
    // With carriers, "QRFL" reports the level at the tuned frequency and rfLevel
    // is the noise floor; rfRipple codes of noise (steady for each frequency) on top.
    std::vector<TSimCarrier> carriers;
    int rfRipple = 0;
    bool fault = false;
    std::vector<TSimFilter> filters = DefaultSimFilters();
    std::array<TSimChannel, 100> channels = DefaultSimChannels();
    // scan settings
    int scchStart = 0, scchEnd = 99;
    double scchDwell = 1.0;
    int scchCor = 0;
    int scanDir = 0;
    int scanAction = 0;   // 0 stopped, 1 frequency scan, 2 channel scan
    double scfrStartKHz = 1000, scfrStopKHz = 2000, scfrStepKHz = 1, scfrRate = 1;
    int scfrCor = 0;
    // identity
    std::string id = "DE3701", serial = "123456", swMain = "1.23", swDsp = "4.56";
    std::string link = "9600,E,7,1";
    std::string ident = "HF Receiver";
    // BITE: tests that fail (they also make up the error list), last level and test
    std::vector<int> biteFaults;
    int biteLevel = 1, biteTest = 1;
};

struct TSimConfig {
    int numAddrChars = 0;   // 0, 1 or 2 address characters in frames
    int address = 1;        // this receiver's address
    bool crc = false;       // CRC characters in non-empty messages
    bool lcc = false;       // a link-control character at the start of replies
    int charDelayUs = 0;    // per-character delay, e.g. 1042 for 9600 baud 7E1
    // The characters the program writes are taken one per charDelayUs, the
    // first one charDelayUs after it was written, as a line of that speed
    // delivers them (a pseudo-terminal delivers them at once).
    bool paceInput = false;
    bool powerOnBite = false;   // first wake-up poll is answered with a BITE1 report
    int noiseMs = 250;          // SlowNoise: one character this often
};

// What the receiver is in the middle of, beyond its settings: a BITE level it
// runs (0: none; 2, 4, 5 tests, 7 the error list) and the channel display
// after "DLTA". Both last until "RCL", whatever the computer does meanwhile.
struct TSimActivity {
    int biteLevel = 0;
    bool channelDisplay = false;
    bool operator==(const TSimActivity &) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const TSimActivity &a)
{
    return os << "BITE level " << a.biteLevel << (a.channelDisplay ? ", channel display" : "");
}

// A scripted answer to one command frame (TReceiverSimulator::ScriptAnswers).
struct TSimAnswer {
    enum TKind {
        Reply,     // acknowledged, and the poll gets `reply`
        AckOnly,   // acknowledged, the poll gets no answer
        Silent,    // neither acknowledged nor answered
    };
    TKind kind = Reply;
    std::string reply;
    int emptyBefore = 0;   // empty messages sent for the poll before the reply
};
inline TSimAnswer SimReply(std::string reply) { return {TSimAnswer::Reply, std::move(reply)}; }

enum class TSimFault {
    None,
    Silence,        // answer nothing
    DropAck,        // drop the acknowledgement of a command frame (its poll is still answered)
    BadCrc,         // replies carry a wrong CRC
    WrongAddress,   // replies carry another address
    Garbage,        // replies are random bytes ending in CR
    EndlessReply,   // a reply that never ends (no CR)
    SlowNoise,      // answer nothing; the line carries one noise character every
                    // noiseMs, never a CR, whatever is sent
};

class TReceiverSimulator {
public:
    explicit TReceiverSimulator(TSimConfig config = {});
    ~TReceiverSimulator();
    TReceiverSimulator(const TReceiverSimulator &) = delete;
    TReceiverSimulator &operator=(const TReceiverSimulator &) = delete;

    // Opens the pseudo-terminal and starts serving. With a non-empty linkPath the
    // slave device is also offered under that path (a symbolic link).
    bool Start(const std::string &linkPath = {});
    void Stop();
    std::string SlavePath() const;    // the device to open, e.g. /dev/pts/7 (or linkPath)
    std::string DevicePath() const;   // the pseudo-terminal itself, e.g. /dev/pts/7

    void SetConfig(const TSimConfig &config);
    TSimConfig Config() const;
    TSimState State() const;
    void SetState(const TSimState &state);
    TSimActivity Activity() const;

    // Every frame received, as the raw bytes between LF and CR (address and CRC included).
    std::vector<std::string> Frames() const;
    // Every non-poll command received, with address and CRC removed: e.g. "F7000000", "QALL", "" (wake-up).
    std::vector<std::string> Commands() const;
    void ClearLog();

    // Applies a fault to the next `count` messages sent (for DropAck: the next
    // `count` acknowledgements; count < 0: until cleared; None clears).
    void SetFault(TSimFault fault, int count = -1);

    // The next frames with this command word (e.g. "QBITE") get these answers,
    // front first, in place of the receiver's own; afterwards the receiver
    // answers as usual again, or with keepLast the last answer stays for good.
    // Each attempt of a repeated command takes one answer. Appends to what is
    // still queued for the word.
    void ScriptAnswers(const std::string &word, std::vector<TSimAnswer> answers, bool keepLast = false);
    void ClearScripts();

    // Characters taken from the line and put on it since construction, every
    // one counted (noise and filler too); safe to read from any thread.
    uint64_t BytesReceived() const;
    uint64_t BytesSent() const;
    // Of the frames taken and answered since construction, the characters a
    // line carrying one character at a time each way has to carry one after
    // the other: per exchange the command frame, then the longer of its poll
    // and the acknowledgement that crosses it, then the reply (frames with
    // no poll to cross count whole). Times the character time, the time no
    // computer on that line can beat.
    uint64_t LineFloorChars() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
