// The receiver simulator seen from the line: frames are written to its
// pseudo-terminal with plain POSIX calls and the answers are checked byte by byte.
#include <cerrno>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QTemporaryDir>

#include "core/receiver/filters.h"
#include "core/receiver/statusparser.h"
#include "tools/sim/receiversimulator.h"
#include "tools/sim/receivermodel.h"

namespace {

using namespace std::chrono_literals;
using TMs = std::chrono::milliseconds;

// The test's own CRC-16/ARC, kept apart from the simulator's.
std::string Crc(const std::string &s)
{
    // CRC-16/ARC over the bytes: start value 0, bits shifted out to the right, and the reflected
    // polynomial 0xA001 XORed in whenever the dropped bit is 1.
    unsigned crc = 0;
    for (unsigned char c : s) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    // The 16 bits go out as three printable characters, each offset by 0x20: the top 4 bits, the
    // middle 6, then the low 6. For "QALL", 0xDD75 gives 0xD → 0x2D, (0xDD75 >> 6) & 0x3F = 0x35 →
    // 0x55, and 0xDD75 & 0x3F = 0x35 → 0x55.
    return {char(0x20 + (crc >> 12)), char(0x20 + ((crc >> 6) & 0x3F)), char(0x20 + (crc & 0x3F))};
}

// The address prefix a frame carries. Zero address characters give an empty prefix. One gives the
// plain number, and two pad addresses below 10 with a leading zero, so address 5 gives "05".
std::string Addr(const TSimConfig &c)
{
    if (c.numAddrChars == 1)
        return std::to_string(c.address);
    if (c.numAddrChars == 2)
        return (c.address < 10 ? "0" : "") + std::to_string(c.address);
    return {};
}

// LF, address, command, CRC (non-empty command only), CR: what the program sends.
std::string Frame(const TSimConfig &c, const std::string &body)
{
    // The CRC covers the address and body but not the LF. Polls (empty body) never carry one. With
    // two address characters, address 5 and CRC on, "SQU0;" is checked over "05SQU0;".
    return "\n" + Addr(c) + body + (c.crc && !body.empty() ? Crc(Addr(c) + body) : "") + "\r";
}

// The program's end of the line.
class TLineEnd {
public:
    // Opened non-blocking and without becoming the controlling terminal, so reads return at once
    // when nothing is waiting. A failed open leaves fd negative, which Ok reports.
    explicit TLineEnd(const std::string &path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~TLineEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The object owns the descriptor and closes it in the destructor, so copies are refused to
    // keep it from being closed twice.
    TLineEnd(const TLineEnd &) = delete;
    TLineEnd &operator=(const TLineEnd &) = delete;
    bool Ok() const { return fd >= 0; }

    void Write(const std::string &bytes) const
    {
        // A short or failed write fails the test. As a fatal gtest assertion inside a helper, it
        // only returns from Write.
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads until `count` messages (each ended by CR) have come or the time is up.
    std::vector<std::string> Read(int count, TMs limit = 1000ms) const
    {
        std::vector<std::string> messages;
        std::string current;
        // One deadline for the whole call: the time left is worked out again on each pass, so
        // repeated polls never stretch past the limit.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (int(messages.size()) < count) {
            const auto left = std::chrono::duration_cast<TMs>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            // A poll that times out or fails goes back to the deadline check instead of reading.
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            char c;
            // Bytes are taken one at a time and reading stops right after the count-th CR.
            // Anything the simulator sent after that stays on the line for the next call. The
            // non-blocking descriptor ends the inner loop once nothing more is waiting.
            while (int(messages.size()) < count && ::read(fd, &c, 1) == 1) {
                current += c;
                if (c == '\r') {
                    messages.push_back(current);
                    current.clear();
                }
            }
        }
        if (!current.empty())
            messages.push_back(current);   // an unfinished message, for the failure text
        return messages;
    }

    // Everything that arrives within `limit`, or as soon as `enough` bytes have.
    std::string Drain(TMs limit, std::size_t enough = std::string::npos) const
    {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<TMs>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0 || bytes.size() >= enough)
                return bytes;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(left)) > 0) {
                char buf[256];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    bytes.append(buf, std::size_t(n));
            }
        }
    }

private:
    int fd;
};

class SimulatorTest : public ::testing::Test {
protected:
    // The configuration is kept so Frame builds frames that match what the simulator was started
    // with. The line end is opened on the slave path the simulator reports once it has started.
    void StartSim(const TSimConfig &c)
    {
        config = c;
        sim = std::make_unique<TReceiverSimulator>(c);
        ASSERT_TRUE(sim->Start());
        line = std::make_unique<TLineEnd>(sim->SlavePath());
        ASSERT_TRUE(line->Ok());
    }

    // Command frame and poll, as the program sends them; returns the acknowledgement and the reply.
    std::vector<std::string> Exchange(const std::string &body)
    {
        // Both frames go out in a single write: the command first, then the poll. The first
        // message back answers the command and the second answers the poll.
        line->Write(Frame(config, body) + Frame(config, ""));
        return line->Read(2);
    }

    // An exchange while an endless reply was running or has just been ended:
    // filler the simulator wrote before it stopped may still be on the line
    // ahead of the acknowledgement. It goes into `filler`, and must be filler.
    std::vector<std::string> ExchangeBehindFiller(const std::string &body, std::string &filler)
    {
        std::vector<std::string> m = Exchange(body);
        if (!m.empty()) {
            // Everything before the first LF of the first message is filler; it is moved into
            // `filler` so the rest compares like a normal acknowledgement.
            const std::size_t lf = m[0].find('\n');
            filler = m[0].substr(0, lf);
            // With no LF at all, the whole message is reported as filler and is left as it was, so
            // the comparison that follows fails.
            if (lf != std::string::npos)
                m[0].erase(0, lf);
        }
        return m;
    }
    static bool OnlyFiller(const std::string &bytes)
    {
        // Only upper-case ASCII letters count as filler; an empty string passes as well.
        return bytes.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
    }

    // The payload of the reply to a query (no addressing, no CRC, no lcc).
    std::string Ask(const std::string &query)
    {
        const auto m = Exchange(query);
        // The acknowledgement is matched as the bare "\n\r", so this only works with the default
        // link setting. Any other shape returns a text that no expected reply equals.
        if (m.size() != 2 || m[0] != "\n\r" || m[1].size() < 2)
            return "<no answer>";
        // Strips the LF and CR. An empty reply "\n\r" gives substr(1, 0), an empty string, which
        // is what the missing-filter case expects.
        return m[1].substr(1, m[1].size() - 2);
    }

    TSimConfig config;
    std::unique_ptr<TReceiverSimulator> sim;
    // Each StartSim call replaces both the simulator and its line end, so rows in one test never
    // share a line.
    std::unique_ptr<TLineEnd> line;
};

TEST(SimulatorCrc, MatchesTheProtocolsCheckValues)
{
    // 0xBB3D is the standard check value of CRC-16/ARC for "123456789".
    EXPECT_EQ(Sim::Crc16Arc("123456789"), 0xBB3D);
    const struct {
        const char *text;
        uint16_t crc;
        std::string chars;
    } cases[] = {
        {"QALL", 0xDD75, "\x2D\x55\x55"},
        {"abc", 0x9738, "\x29\x3C\x58"},
        {"05F10000000", 0xB859, "\x2B\x41\x39"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Sim::Crc16Arc(c.text), c.crc) << c.text;
        EXPECT_EQ(Sim::CrcChars(c.crc), c.chars) << c.text;
        // The test's own Crc must give the same three characters as the simulator's, so a fault in
        // one does not hide behind the other.
        EXPECT_EQ(Crc(c.text), c.chars) << c.text;
    }
}

// Acknowledgement and reply bytes for every framing the link settings allow.
TEST_F(SimulatorTest, FramesAckAndReplyForEveryLinkSetting)
{
    struct Case {
        TSimConfig config;
        std::string wakeAck, wakeReply, queryAck, queryReply;
    };
    // The address is part of the CRC input, so the reply with address 05 needs a CRC over
    // "05SQU0;" rather than over "SQU0;".
    const std::string crc05 = Crc("05SQU0;");
    // Configuration order as used here: address characters, address, CRC, link-control character.
    // With zero address characters the address never reaches the line.
    const Case cases[] = {
        {{0, 1, false, false}, "\n\r", "\n\r", "\n\r", "\nSQU0;\r"},
        {{1, 3, false, false}, "\n3\r", "\n3\r", "\n3\r", "\n3SQU0;\r"},
        {{2, 5, false, false}, "\n05\r", "\n05\r", "\n05\r", "\n05SQU0;\r"},
        {{2, 5, true, false}, "\n05\r", "\n05\r", "\n05\r", "\n05SQU0;" + crc05 + "\r"},
        {{0, 1, true, false}, "\n\r", "\n\r", "\n\r", "\nSQU0;" + Crc("SQU0;") + "\r"},
        // link-control character: 0x40, bit 0 in acknowledgements
        {{0, 1, false, true}, "\n\x41\r", "\n\x40\r", "\n\x41\r", "\n\x40SQU0;\r"},
        {{2, 5, true, true},
         "\n\x41"
         "05\r",
         "\n\x40"
         "05\r",
         "\n\x41"
         "05\r",
         "\n\x40"
         "05SQU0;" +
             crc05 + "\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("address chars " + std::to_string(c.config.numAddrChars) + " crc " +
                     std::to_string(c.config.crc) + " lcc " + std::to_string(c.config.lcc));
        // Starting again for each row gives every framing a fresh simulator and line.
        StartSim(c.config);
        EXPECT_EQ(Exchange(""), (std::vector<std::string>{c.wakeAck, c.wakeReply}));
        EXPECT_EQ(Exchange("QSQU"), (std::vector<std::string>{c.queryAck, c.queryReply}));
        // Commands holds the wake-up and the query but not the poll that followed the query.
        EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"", "QSQU"}));
        // Frames holds the bytes between LF and CR of all four frames, CRC included, in the order
        // they arrived.
        EXPECT_EQ(sim->Frames(), (std::vector<std::string>{
                                     Addr(c.config), Addr(c.config),
                                     Frame(c.config, "QSQU").substr(1, Frame(c.config, "QSQU").size() - 2),
                                     Addr(c.config)}));
    }
}

TEST_F(SimulatorTest, IgnoresFramesForOtherReceiversAndJunkOnTheLine)
{
    StartSim({2, 5, false, false});
    TSimConfig other = config;
    other.address = 7;
    // Bytes before the first LF are ignored, and frames for address 7 are logged in Frames but
    // neither answered nor carried out.
    line->Write("noise" + Frame(other, "F1000000") + Frame(other, ""));
    EXPECT_EQ(line->Drain(300ms), "");
    // 7000000 Hz is the frequency a fresh simulator starts on, so this shows F1000000 for address
    // 7 was not obeyed.
    EXPECT_EQ(sim->State().freqHz, 7000000);
    EXPECT_EQ(sim->Commands(), std::vector<std::string>{});
    EXPECT_EQ(sim->Frames(), (std::vector<std::string>{"07F1000000", "07"}));

    // a frame longer than 255 bytes is dropped; the line works on
    line->Write("\n05" + std::string(300, 'Q') + "\r");
    EXPECT_EQ(line->Drain(200ms), "");
    // An exchange right after the oversized frame is answered normally and carried out.
    EXPECT_EQ(Exchange("F1000000"), (std::vector<std::string>{"\n05\r", "\n05\r"}));
    EXPECT_EQ(sim->State().freqHz, 1000000);
}

TEST_F(SimulatorTest, VerifiesTheCrcOfCommandsAndStaysSilentOnAMismatch)
{
    StartSim({2, 5, true, false});
    line->Write("\n05F10000000+A8\r\n05\r");   // the last CRC character is wrong
    // Neither the rejected command nor the poll after it draws a single byte, and nothing is
    // logged as a command.
    EXPECT_EQ(line->Drain(300ms), "");
    EXPECT_EQ(sim->State().freqHz, 7000000);
    EXPECT_EQ(sim->Commands(), std::vector<std::string>{});

    // The same frame with the correct CRC is acknowledged and obeyed.
    line->Write("\n05F10000000+A9\r\n05\r");   // the protocol's own example
    EXPECT_EQ(line->Read(2), (std::vector<std::string>{"\n05\r", "\n05\r"}));
    EXPECT_EQ(sim->State().freqHz, 10000000);
    EXPECT_EQ(sim->Commands(), std::vector<std::string>{"F10000000"});
}

// Each setting is acknowledged with empty messages and shows in the query that reads it back.
TEST_F(SimulatorTest, SettingsChangeTheStateThatQueriesReport)
{
    // Default configuration: no address, no CRC, no link-control character, which is what Ask
    // needs.
    StartSim({});
    const struct {
        const char *setting, *query, *reply;
    } cases[] = {
        {"F10000000", "QF", "F10000000;"},
        {"M3", "QM", "M3;"},
        {"B3,02", "QB", "B03,02;"},
        {"AGC0,02", "QAGC", "AGC0,2;"},
        {"AGC2,4", "QAGC", "AGC2,4;"},
        {"BFO-500", "QBFO", "BFO-0.50;"},
        {"BFO1500", "QBFO", "BFO01.50;"},
        {"SQU1", "QSQU", "SQU1;"},
        {"CORL128", "QCORL", "CORL128;"},
        {"G5", "QG", "G005;"},
        {"RFAMP2", "QRFAMP", "RFAMP2;"},
        {"MUTE1", "QMUTE", "MUTE1;"},
        {"REM2", "QREM", "REM2;"},
        {"CHAN 7", "QCHAN", "CHAN07;"},
        {"SCCH00,99,1.00,0", "QSCCH", "SCCH00,99,01.00,0;"},
        {"SCCH05,20,12.50,1", "QSCCH", "SCCH05,20,12.50,1;"},
        {"SCFR15.000K,30000.000K,0.1K,0.01K,0;", "QSCFR", "SCFR00015000,30000000,00000100,00000010,0;"},
        {"SCAN0,1", "QSCAN", "SCAN0,1;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // Clearing the log leaves Commands with just this row's setting and query.
        sim->ClearLog();
        EXPECT_EQ(Exchange(c.setting), (std::vector<std::string>{"\n\r", "\n\r"}));
        EXPECT_EQ(Ask(c.query), c.reply);
        EXPECT_EQ(sim->Commands(), (std::vector<std::string>{c.setting, c.query}));
    }
    const TSimState s = sim->State();
    // Channel n sits at 3000000 + n × 250000 Hz in the simulator's starting table, so channel 7
    // tunes to 4750000 Hz.
    EXPECT_EQ(s.freqHz, 3000000 + 7 * 250000);   // channel 7 recalled last
    EXPECT_EQ(s.channel, 7);
    EXPECT_EQ(s.remote, 2);
    EXPECT_TRUE(s.squelchOn);
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.corLevel, 128);
    EXPECT_DOUBLE_EQ(s.scfrRate, 0.01);
}

TEST_F(SimulatorTest, ModeChangeSelectsAFilterOfTheModesType)
{
    StartSim({});
    // M2 picks filter type 2, number 1, as the following query shows; M3 later moves to type 3.
    Exchange("M2");
    EXPECT_EQ(Ask("QB"), "B02,01;");
    Exchange("M8");   // ISB lower keeps the lower-sideband filter
    EXPECT_EQ(Ask("QB"), "B02,01;");
    Exchange("M3");
    EXPECT_EQ(Ask("QB"), "B03,01;");
}

TEST_F(SimulatorTest, RefusesUnknownCommandsAndBadParametersWithAnErrorReport)
{
    StartSim({});
    const struct {
        const char *command, *reply;
    } cases[] = {
        {"XYZ1", "ERR1,\"XYZ\",\"unknown command\";"},
        {"QNOTHING", "ERR1,\"QNOTHING\",\"unknown command\";"},
        {"F30000000", "ERR2,\"F\",\"invalid parameter\";"},
        {"F", "ERR2,\"F\",\"invalid parameter\";"},
        {"F12a", "ERR2,\"F\",\"invalid parameter\";"},
        {"M9", "ERR2,\"M\",\"invalid parameter\";"},
        {"B1,05", "ERR2,\"B\",\"invalid parameter\";"},
        {"AGC3,0", "ERR2,\"AGC\",\"invalid parameter\";"},
        {"BFO9910", "ERR2,\"BFO\",\"invalid parameter\";"},
        {"CHAN100", "ERR2,\"CHAN\",\"invalid parameter\";"},
        {"SCAN3,0", "ERR2,\"SCAN\",\"invalid parameter\";"},
        {"SCFR15.000K,x,0.1K,0.01K,0;", "ERR2,\"SCFR\",\"invalid parameter\";"},
        {"BITE4,999", "ERR2,\"BITE\",\"invalid test number\";"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const auto m = Exchange(c.command);
        // Errors never replace the acknowledgement: it stays empty, and the error report comes
        // back as the reply to the poll. ERR1 marks an unknown command and ERR2 a bad parameter.
        EXPECT_EQ(m, (std::vector<std::string>{"\n\r", "\n" + std::string(c.reply) + "\r"}));
    }
    // None of the refused commands touched the state, which still holds the starting values.
    const TSimState s = sim->State();
    EXPECT_EQ(s.freqHz, 7000000);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.bwType, 1);
    EXPECT_EQ(s.channel, 1);
}

// The queries of the power-on sequence, exactly.
TEST_F(SimulatorTest, AnswersThePowerOnQueries)
{
    StartSim({});
    const struct {
        const char *query, *reply;
    } cases[] = {
        {"QSN", "SN\"123456\";"},
        {"QID", "ID\"DE3701\",\"HF Receiver\",\"123456\";"},
        {"QSW", "SW\"1.23\",\"4.56\";"},
        {"QLINK", "LINK\"9600,E,7,1\";"},
        {"QBWL", "BWL1,01,1,02,2,01,3,01,3,02,3,03,;"},
        {"QBCON1,1", "BCON1,01,1,0.300K,2.700K,1.500K;"},
        {"QBCON1,2", "BCON1,02,2,0.300K,3.300K,1.800K;"},
        {"QBCON2,1", "BCON2,01,3,-2.700K,-0.300K,-1.500K;"},
        {"QBCON3,01", "BCON3,01,4,-0.250K,0.250K,0.000K;"},
        {"QBCON3,3", "BCON3,03,6,-6.000K,6.000K,0.000K;"},
        {"QBCON0,0", ""},   // no such filter
        {"QRFAMP", "RFAMP0;"},
        {"QG", "G128;"},
        {"QCORL", "CORL100;"},
        {"QAFL", "AFL100;"},
        {"QRFL", "RFL120;"},
        {"QFAULT", "FAULT0;"},
        {"QALL", "F7000000;M1;B01,01;AGC0,1;BFO00.00;G128;CORL100;ANT1;MUTE0;FAULT0;COR0;C0,0;AUDIO1;DIVM0;"
                 "PASSB00,00;PASSF00.00;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ask(c.query), c.reply) << c.query;
}

// The program's own reply readers accept what the simulator sends.
TEST_F(SimulatorTest, RepliesAreReadableByTheProgramsParsers)
{
    StartSim({});
    // Values away from the defaults are set directly, so a parser that fell back to defaults would
    // be caught.
    TSimState s = sim->State();
    s.freqHz = 14250000;
    s.mode = 5;
    s.bwType = 3;
    s.bwNumber = 2;
    s.bfoHz = -1500;
    s.squelchOn = true;
    s.channel = 42;
    s.rfAmp = 2;
    s.fault = true;
    sim->SetState(s);

    TRXState state{};
    std::array<TBandwidth, 48> table{};
    TRXChannels channels{};
    int32_t curChanIdx = 0, curChannel = 0;
    bool faultFlag = false;
    std::string model, ident, firmware, serial, link;
    std::vector<std::string> log;
    // The context writes into the locals above by reference, and its last member collects any
    // lines the parser logs.
    TStatusContext ctx{state,      table,     channels, curChanIdx,
                       curChannel, faultFlag, model,    ident,
                       firmware,   serial,    link,     [&](const std::string &l) { log.push_back(l); }};
    for (const char *q :
         {"QBWL", "QALL", "QSQU", "QCHAN", "QRFAMP", "QSN", "QID", "QSW", "QLINK", "QAFL", "QRFL"})
        EXPECT_TRUE(ParseStatusText(Ask(q), ctx).Ok) << q;
    // No parser complaint is allowed for any of the replies.
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(state.FreqHz, 14250000);
    EXPECT_EQ(state.Mode, 5);
    EXPECT_EQ(state.BWType, 3);
    EXPECT_EQ(state.BWNumber, 2);
    EXPECT_EQ(state.BFOHz, -1500);
    EXPECT_EQ(state.AGCMode, 0);
    EXPECT_EQ(state.AGCTime, 1);
    EXPECT_EQ(state.IFGain, 128);
    EXPECT_EQ(state.CORLevel, 100);
    EXPECT_TRUE(state.SquelchOn);
    EXPECT_EQ(state.RFAmp, 2);
    EXPECT_EQ(state.RFLevel, 120);
    EXPECT_EQ(state.AFLevel, 100);
    EXPECT_EQ(curChannel, 42);
    EXPECT_TRUE(faultFlag);
    EXPECT_EQ(model, "DE3701");
    EXPECT_EQ(serial, "123456");
    EXPECT_EQ(firmware, "1.23/4.56");
    EXPECT_EQ(link, "9600,E,7,1");
    // QBWL lists six filters, so entries 0 to 5 are filled (entry 5 is type 3, number 3) and entry
    // 6 holds -1 as the end.
    EXPECT_EQ(table[0].BWType, 1);
    EXPECT_EQ(table[5].BWNumber, 3);
    EXPECT_EQ(table[6].BWType, -1);

    TBandwidth lsb{};
    ASSERT_TRUE(ReadFilterDetails(Ask("QBCON2,1"), lsb));
    EXPECT_EQ(lsb.Position, 3);
    EXPECT_EQ(lsb.FLow, -2700);
    EXPECT_EQ(lsb.FHigh, -300);
    // The width comes from the edges: -300 - (-2700) = 2400 Hz. The offset is the centre, -1.500K.
    EXPECT_EQ(lsb.BWHz, 2400);
    EXPECT_EQ(lsb.FOffset, -1500);
    int32_t cor = 0;
    ASSERT_TRUE(ReadCorLevel(Ask("QCORL"), cor));
    EXPECT_EQ(cor, 100);
}

TEST_F(SimulatorTest, ChannelDisplayRecallAndStore)
{
    StartSim({});
    // Channel 12 in the starting table: 3000000 + 12 × 250000 = 6000000 Hz.
    const int ch12 = 3000000 + 12 * 250000;
    Exchange("DLTA");
    // DLTA switches the display to channels; Activity shows this with its second member.
    EXPECT_EQ(sim->Activity(), (TSimActivity{0, true}));
    // While the display shows channels, CHAN12 only shows channel 12: QF and QCHAN report it, but
    // the tuned frequency stays at 7000000, as checked below.
    Exchange("CHAN12");
    EXPECT_EQ(Ask("QF"), "F" + std::to_string(ch12) + ";");
    EXPECT_EQ(Ask("QCHAN"), "CHAN12;");
    // The FLG field shows up in QALL only while channels are displayed.
    EXPECT_NE(Ask("QALL").find(";FLG0;"), std::string::npos);
    Exchange("FLG1");
    EXPECT_NE(Ask("QALL").find(";FLG1;"), std::string::npos);
    EXPECT_EQ(sim->State().freqHz, 7000000);   // only shown, not tuned

    // RCL ends the display, returns the reports to the tuned frequency and channel 1, and removes
    // FLG from QALL.
    Exchange("RCL");
    EXPECT_EQ(sim->Activity(), TSimActivity{});
    EXPECT_EQ(Ask("QF"), "F7000000;");
    EXPECT_EQ(Ask("QALL").find("FLG"), std::string::npos);
    EXPECT_EQ(Ask("QCHAN"), "CHAN01;");

    Exchange("CHAN");   // recalls the channel shown last
    EXPECT_EQ(Ask("QF"), "F" + std::to_string(ch12) + ";");
    EXPECT_EQ(Ask("QCHAN"), "CHAN12;");

    Exchange("F9000000");
    // STRE with no number stores the tuned 9000000 Hz in the current channel, 12, and sets its
    // scan flag. STRE30 stores into channel 30 and makes it current.
    Exchange("STRE");
    Exchange("STRE30");
    TSimState s = sim->State();
    EXPECT_EQ(s.channels[12].freqHz, 9000000);
    EXPECT_TRUE(s.channels[12].scanFlag);
    EXPECT_EQ(s.channels[30].freqHz, 9000000);
    EXPECT_EQ(s.channel, 30);

    // CHGF0 clears the scan flag of every channel, including the one just set.
    Exchange("CHGF0");
    s = sim->State();
    for (const auto &c : s.channels)
        EXPECT_FALSE(c.scanFlag);
}

TEST_F(SimulatorTest, BiteRunHaltsAtAFaultAndEndsWithTheEndMarker)
{
    StartSim({});
    TSimState s = sim->State();
    // Tests 5 and 206 are set to fail.
    s.biteFaults = {5, 206};
    sim->SetState(s);

    // The start command itself is answered with empty messages. Each later QBITE reports one step.
    EXPECT_EQ(Exchange("BITE2,001"), (std::vector<std::string>{"\n\r", "\n\r"}));
    // Tests 1 to 4 pass. The run halts at 5, and the same fault report repeats until the run is
    // continued.
    const std::vector<std::string> expected = {"BITE2,0001;",
                                               "BITE2,0002;",
                                               "BITE2,0003;",
                                               "BITE2,0004;",
                                               "BITE2,0005;FAULT TEST005;",
                                               "BITE2,0005;FAULT TEST005;"};
    for (const auto &e : expected)
        EXPECT_EQ(Ask("QBITE"), e);
    Exchange("BITE2,6");   // continue after the failed test
    EXPECT_EQ(Ask("QBITE"), "BITE2,0006;");
    EXPECT_EQ(Ask("QBITE"), "BITE2,0007;");

    Exchange("BITE2,553");
    // The run ends after test 554 and then keeps reporting the end marker 0999.
    for (const char *e : {"BITE2,0553;", "BITE2,0554;", "BITE2,0999;", "BITE2,0999;"})
        EXPECT_EQ(Ask("QBITE"), e);
    // After the run, QFAULT reports 5, the failed test the run halted at.
    EXPECT_EQ(Ask("QFAULT"), "FAULT5;");
    EXPECT_EQ(sim->Activity(), (TSimActivity{2, false})) << "the level lasts until RCL";

    Exchange("BITE5,554");   // factory BITE starts over after the last test
    // Starting at 554, the factory level reports that test and then goes back to test 1.
    for (const char *e : {"BITE5,0554;", "BITE5,0001;"})
        EXPECT_EQ(Ask("QBITE"), e);
    Exchange("RCL");
    EXPECT_EQ(sim->Activity(), TSimActivity{});
    EXPECT_EQ(Ask("QBITE"), "BITE5,0001;");   // idle: the last level and test

    Exchange("BITE4,206");
    // Starting a run directly on a failing test reports the fault in its first step.
    EXPECT_EQ(Ask("QBITE"), "BITE4,0206;FAULT TEST206;");
}

TEST_F(SimulatorTest, ErrorListWalksTheFaultMemory)
{
    StartSim({});
    TSimState s = sim->State();
    // The faults are given out of order, but the list walks them in ascending test number.
    s.biteFaults = {206, 5};
    sim->SetState(s);
    const struct {
        const char *select, *echo, *entry;
    } cases[] = {
        {"BITE7,001", "BITE7,0001;", "BITE7,0005,\"Out of tolerance\";"},
        {"BITE7,002", "BITE7,0002;", "BITE7,0206,\"Out of tolerance\";"},
        {"BITE7,003", "BITE7,0003;", "BITE7,0999;"},
    };
    for (const auto &c : cases) {
        // Selecting an entry echoes the entry number in the reply to the poll; QBITE then gives
        // the stored fault, or 0999 past the last one.
        EXPECT_EQ(Exchange(c.select), (std::vector<std::string>{"\n\r", "\n" + std::string(c.echo) + "\r"}));
        EXPECT_EQ(Ask("QBITE"), c.entry);
    }
}

TEST_F(SimulatorTest, ScriptedAnswersComeFirstThenTheReceiversOwn)
{
    StartSim({});
    // Scripted answers for QBITE are used in order, one per query: a reply, then only an
    // acknowledgement, then no answer at all. The QFAULT script is marked to stay.
    sim->ScriptAnswers("QBITE", {SimReply("BITE2,00"), {TSimAnswer::AckOnly, {}}, {TSimAnswer::Silent, {}}});
    sim->ScriptAnswers("QFAULT", {SimReply("FAULT3;")}, true);
    EXPECT_EQ(Ask("QBITE"), "BITE2,00");
    // Acknowledged, then nothing for the poll, which is not taken for a wake-up either.
    line->Write(Frame(config, "QBITE") + Frame(config, ""));
    // Only the acknowledgement arrives within 400 ms.
    EXPECT_EQ(line->Read(2, 400ms), (std::vector<std::string>{"\n\r"}));
    line->Write(Frame(config, "QBITE") + Frame(config, ""));
    // The Silent step answers neither the command nor its poll.
    EXPECT_EQ(line->Read(1, 400ms), (std::vector<std::string>{}));
    // With the script used up, the simulator's own state answers: level 1, test 1.
    EXPECT_EQ(Ask("QBITE"), "BITE1,0001;");   // the script is used up
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Ask("QFAULT"), "FAULT3;");   // kept for good
    sim->ClearScripts();
    // Clearing the scripts removes the lasting one as well, and the real fault state answers
    // again.
    EXPECT_EQ(Ask("QFAULT"), "FAULT0;");
}

TEST_F(SimulatorTest, PowerOnBiteReportComesWithTheFirstWakeUpOnly)
{
    TSimConfig c;
    c.powerOnBite = true;
    StartSim(c);
    // The power-on report arrives first, followed by an empty message; the second wake-up gets
    // only empty messages.
    EXPECT_EQ(Exchange(""), (std::vector<std::string>{"\nBITE1,0999;\r", "\n\r"}));
    EXPECT_EQ(Exchange(""), (std::vector<std::string>{"\n\r", "\n\r"}));
}

TEST_F(SimulatorTest, FaultsChangeWhatTheLineCarries)
{
    StartSim({2, 5, true, false});
    const std::string okCrc = Crc("05SQU0;");

    // silence for both messages of one exchange, then normal service
    sim->SetFault(TSimFault::Silence, 2);
    line->Write(Frame(config, "QSQU") + Frame(config, ""));
    EXPECT_EQ(line->Drain(400ms), "");
    EXPECT_EQ(Exchange("QSQU"), (std::vector<std::string>{"\n05\r", "\n05SQU0;" + okCrc + "\r"}));

    // DropAck for one message removes just the acknowledgement, and nothing arrives late in its
    // place.
    sim->SetFault(TSimFault::DropAck, 1);
    EXPECT_EQ(Exchange("QSQU"), (std::vector<std::string>{"\n05SQU0;" + okCrc + "\r"}));
    EXPECT_EQ(line->Drain(100ms), "");

    sim->SetFault(TSimFault::WrongAddress, 2);
    // WrongAddress answers as 06, with a CRC correctly computed for that address.
    EXPECT_EQ(Exchange("QSQU"), (std::vector<std::string>{"\n06\r", "\n06SQU0;" + Crc("06SQU0;") + "\r"}));

    sim->SetFault(TSimFault::BadCrc, 2);
    const auto bad = Exchange("QSQU");
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].size(),
              7u);   // LF, address, three CRC characters, CR: an empty payload checked and failing
    EXPECT_NE(bad[0].substr(3, 3), Crc("05"));
    // LF, "05", "SQU0;", three CRC characters and CR make 12 bytes; the payload is right and only
    // the CRC is wrong.
    EXPECT_EQ(bad[1].size(), 12u);
    EXPECT_EQ(bad[1].substr(0, 8), "\n05SQU0;");
    EXPECT_NE(bad[1].substr(8, 3), okCrc);

    // Garbage replaces the acknowledgement with at least six bytes that hold no LF but end in CR.
    // The reply after it is intact.
    sim->SetFault(TSimFault::Garbage, 1);
    const auto garbage = Exchange("QSQU");
    ASSERT_EQ(garbage.size(), 2u);
    EXPECT_EQ(garbage[0].back(), '\r');
    EXPECT_EQ(garbage[0].find_first_of("\n"), std::string::npos);
    EXPECT_GE(garbage[0].size(), 6u);
    EXPECT_EQ(garbage[1], "\n05SQU0;" + okCrc + "\r");

    sim->SetFault(TSimFault::EndlessReply, 1);
    line->Write(Frame(config, "QSQU") + Frame(config, ""));
    // However seldom a busy machine lets the simulator write: it goes on and on.
    const std::string endless = line->Drain(20s, 301);
    EXPECT_GT(endless.size(), 300u);
    // No CR in the endless stream, so nothing in it reads as the end of a message.
    EXPECT_EQ(endless.find('\r'), std::string::npos);
    sim->SetFault(TSimFault::None);
    std::string filler;
    EXPECT_EQ(ExchangeBehindFiller("QSQU", filler),
              (std::vector<std::string>{"\n05\r", "\n05SQU0;" + okCrc + "\r"}));
    EXPECT_TRUE(OnlyFiller(filler)) << filler;
}

TEST_F(SimulatorTest, EndlessReplyStopsWhenTheProgramSendsAgain)
{
    StartSim({});
    sim->SetFault(TSimFault::EndlessReply, 1);
    line->Write(Frame(config, "QSQU") + Frame(config, ""));
    // The endless reply is under way once more than 100 bytes have arrived.
    EXPECT_GT(line->Drain(20s, 101).size(), 100u);
    // After the acknowledgement and the reply, nothing more comes.
    std::string filler;
    EXPECT_EQ(ExchangeBehindFiller("QSQU", filler), (std::vector<std::string>{"\n\r", "\nSQU0;\r"}));
    EXPECT_TRUE(OnlyFiller(filler)) << filler;
    // After the interrupted reply, the next exchange leaves nothing behind on the line.
    EXPECT_EQ(line->Drain(100ms), "");
}

TEST_F(SimulatorTest, SlowNoiseSendsOneCharacterPerIntervalAndNoAnswers)
{
    TSimConfig c;
    // One noise character per 100 ms, so about ten fit in the 1050 ms drain below.
    c.noiseMs = 100;
    StartSim(c);
    sim->SetFault(TSimFault::SlowNoise);
    line->Write(Frame(config, "QSQU") + Frame(config, ""));
    const std::string noise = line->Drain(1050ms);
    // About ten characters; a loaded machine may lose a slot or two, never add many.
    EXPECT_GE(noise.size(), 7u);
    EXPECT_LE(noise.size(), 11u);
    EXPECT_EQ(noise.find_first_of("\r\n"), std::string::npos) << "noise, not a message";
    // The noise only replaces what is sent; the received command is still logged.
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"QSQU"})) << "frames still arrive";

    sim->SetFault(TSimFault::None);
    // Noise already sent when the fault is cleared is drained first, so it cannot precede the
    // acknowledgement.
    line->Drain(150ms);
    EXPECT_EQ(Exchange("QSQU"), (std::vector<std::string>{"\n\r", "\nSQU0;\r"}));
}

TEST_F(SimulatorTest, CharacterDelayPacesTheReply)
{
    TSimConfig c;
    // 2 ms per character sent.
    c.charDelayUs = 2000;
    StartSim(c);
    const auto start = std::chrono::steady_clock::now();
    const auto m = Exchange("QALL");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(m.size(), 2u);
    const std::size_t chars = m[0].size() + m[1].size();
    EXPECT_GT(chars, 100u);
    // The first character may go out at once, so n characters take at least (n - 1) × 2 ms. With
    // more than 100 characters, that is at least about 200 ms.
    EXPECT_GE(elapsed, std::chrono::microseconds(2000 * (chars - 1)));
}

// The program's characters reach a paced receiver one character time apart,
// the first one a character time after the write: the acknowledgement cannot
// start before the command frame is through, nor the reply before the poll.
// Both directions are counted character by character, junk included, and
// the line's floor exchange by exchange.
TEST_F(SimulatorTest, PacedInputTakesTheFramesAtTheLinesSpeedAndEveryCharacterIsCounted)
{
    using TSteadyClock = std::chrono::steady_clock;
    constexpr int CharUs = 3000;
    TSimConfig c;
    c.charDelayUs = CharUs;
    c.paceInput = true;
    StartSim(c);
    EXPECT_EQ(sim->BytesReceived(), 0u);
    EXPECT_EQ(sim->BytesSent(), 0u);

    // The command frame "\nF12345678\r" is 11 characters and the poll "\n\r" is 2.
    const std::string command = Frame(config, "F12345678"), poll = Frame(config, "");
    const std::string junk = "xyz";   // outside any frame: no answer, still on the line
    const auto written = TSteadyClock::now();
    line->Write(junk + command + poll);
    std::vector<TSteadyClock::duration> arrivals;   // of each message's CR
    std::string received;
    // One message per read, so each CR's arrival time is taken on its own. A missing or unfinished
    // message ends the loop, and the assertions below report it.
    while (arrivals.size() < 2 && TSteadyClock::now() - written < 2s) {
        const std::vector<std::string> m = line->Read(1, 2000ms);
        if (m.empty() || m[0].back() != '\r')
            break;
        arrivals.push_back(TSteadyClock::now() - written);
        received += m[0];
    }
    ASSERT_EQ(received, "\n\r\n\r");
    ASSERT_EQ(arrivals.size(), 2u);
    const auto chars = [](std::size_t n) { return std::chrono::microseconds(CharUs * long(n)); };
    // Lower bounds only: a loaded machine makes everything later, never earlier.
    EXPECT_GE(arrivals[0], chars(junk.size() + command.size() + 2)) << "acknowledgement too early";
    EXPECT_GE(arrivals[1], chars(junk.size() + command.size() + poll.size() + 2)) << "reply too early";
    EXPECT_EQ(sim->State().freqHz, 12345678);

    // Both directions are counted as the characters go, each one once; the
    // line's floor counts the poll and the acknowledgement it crosses once.
    EXPECT_EQ(sim->BytesReceived(), junk.size() + command.size() + poll.size());
    EXPECT_EQ(sim->BytesSent(), received.size());
    EXPECT_EQ(sim->LineFloorChars(), command.size() + 2 + 2);
    EXPECT_EQ(Ask("QF"), "F12345678;");
    // Ask adds its 4-character command "\nQF\r" and a 2-character poll, giving 22 received. It
    // adds the 2-character acknowledgement and the 12-character reply "\nF12345678;\r", giving 18
    // sent and a floor of 15 + 4 + 2 + 12 = 33.
    EXPECT_EQ(sim->BytesReceived(), junk.size() + command.size() + 2 * poll.size() + 4);
    EXPECT_EQ(sim->BytesSent(), received.size() + 2 + 12);
    EXPECT_EQ(sim->LineFloorChars(), command.size() + 2 + 2 + 4 + 2 + 12);
}

TEST_F(SimulatorTest, LineSurvivesTheProgramClosingAndReopeningIt)
{
    StartSim({});
    EXPECT_EQ(Exchange("F5000000"), (std::vector<std::string>{"\n\r", "\n\r"}));
    // Closing the program's end and opening it again must leave the simulator's state in place:
    // the earlier tuning is still reported.
    line.reset();
    std::this_thread::sleep_for(50ms);
    line = std::make_unique<TLineEnd>(sim->SlavePath());
    ASSERT_TRUE(line->Ok());
    EXPECT_EQ(Ask("QF"), "F5000000;");
}

TEST(SimulatorLink, OffersTheLineUnderALinkAndRemovesItAtStop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The link path is inside a temporary directory, which is removed with `dir` at the end of the
    // test.
    const std::string link = dir.filePath("rx").toStdString();
    {
        TReceiverSimulator sim;
        ASSERT_TRUE(sim.Start(link));
        EXPECT_EQ(sim.SlavePath(), link);
        // The buffer is zeroed and readlink is given one byte less, so the target always ends in a
        // terminator.
        char target[256] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), sim.DevicePath());
        TLineEnd line(link);
        ASSERT_TRUE(line.Ok());
        line.Write("\nQRFL\r\n\r");
        EXPECT_EQ(line.Read(2), (std::vector<std::string>{"\n\r", "\nRFL120;\r"}));
        sim.Stop();
        struct stat st {};
        // After Stop, the link itself is gone, not just its target.
        EXPECT_NE(::lstat(link.c_str(), &st), 0);
    }

    // a file that is not a link is never replaced
    const std::string file = dir.filePath("file").toStdString();
    std::FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    TReceiverSimulator sim;
    // errno is cleared first, so EEXIST can only come from this Start call.
    errno = 0;
    EXPECT_FALSE(sim.Start(file));
    EXPECT_EQ(errno, EEXIST) << "the reason the tool prints";
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    // The existing regular file is still there and still a regular file.
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(SimulatorTest, ReceiverScansStepAsTimePasses)
{
    StartSim({});
    Exchange("SCCH00,30,0.05,0");
    // The expected values show channels 0 to 30 stepping by 10 in this setup.
    Exchange("SCAN2,0");   // flagged channels 0, 10, 20, 30
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(Ask("QCHAN"));
        std::this_thread::sleep_for(30ms);
    }
    for (const auto &s : seen)
        EXPECT_TRUE(s == "CHAN00;" || s == "CHAN10;" || s == "CHAN20;" || s == "CHAN30;") << s;
    // More than one channel seen over about a quarter of a second shows the scan moves with time,
    // not with queries.
    EXPECT_GT(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(Ask("QSCAN"), "SCAN2,0;");

    // Frequency scan from 1000 kHz to 1010 kHz in 1 kHz steps.
    Exchange("SCFR1000.000K,1010.000K,1.0K,100.00K,0;");
    Exchange("SCAN1,0");
    std::set<std::string> freqs;
    for (int i = 0; i < 6; ++i) {
        freqs.insert(Ask("QF"));
        std::this_thread::sleep_for(25ms);
    }
    EXPECT_GT(freqs.size(), 1u);
    Exchange("SCAN0,0");
    const std::string stopped = Ask("QF");
    std::this_thread::sleep_for(50ms);
    // Once the scan is stopped, the frequency holds for at least 50 ms.
    EXPECT_EQ(Ask("QF"), stopped);
}

}   // namespace

TEST_F(SimulatorTest, RFLevelFollowsTheSignalsOverTheBand)
{
    StartSim({});
    TSimState s = sim->State();
    s.rfLevel = 230;   // the floor
    // Each carrier: centre frequency, width, level at the centre. A floor of 230 applies away from
    // any carrier.
    s.carriers = {{7'000'000, 10'000, 100}, {7'012'000, 4'000, 150}};
    sim->SetState(s);
    struct Case {
        int32_t hz;
        const char *reply;
    };
    // The expected values fit a straight line from a carrier's level at its centre to the floor
    // one width away. 7005000 Hz is halfway across the first carrier: (100 + 230) / 2 = 165.
    // 7010000 Hz is at the first carrier's edge (floor) and halfway across the second: (150 + 230)
    // / 2 = 190.
    for (const Case &c :
         {Case{7'000'000, "RFL100;"}, Case{7'005'000, "RFL165;"}, Case{6'990'000, "RFL230;"},
          Case{7'012'000, "RFL150;"}, Case{7'010'000, "RFL190;"}, Case{20'000'000, "RFL230;"}}) {
        // The reply to the poll after a tuning command is empty.
        EXPECT_EQ(Exchange("F" + std::to_string(c.hz))[1], "\n\r");
        EXPECT_EQ(Ask("QRFL"), c.reply) << c.hz;
    }
    // Noise on top is the same each time a frequency is visited.
    s.rfRipple = 3;
    sim->SetState(s);
    std::set<std::string> seen;
    for (int pass = 0; pass < 3; ++pass) {
        // 20 MHz lies beyond both carriers, so only the floor and ripple apply there.
        Exchange("F20000000");
        seen.insert(Ask("QRFL"));
    }
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SimulatorTest, ScriptedReplyCanBePrecededByEmptyMessages)
{
    StartSim({});
    TSimAnswer late = SimReply("RFL042;");
    // Three extra empty messages come before the scripted reply.
    late.emptyBefore = 3;
    sim->ScriptAnswers("QRFL", {late});
    line->Write(Frame(config, "QRFL") + Frame(config, ""));
    // Five messages: the acknowledgement, three empty messages, then the reply.
    EXPECT_EQ(line->Read(5), (std::vector<std::string>{"\n\r", "\n\r", "\n\r", "\n\r", "\nRFL042;\r"}));
}
