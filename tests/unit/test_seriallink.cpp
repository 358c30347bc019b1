// The serial link on its own, with no window: over a recording fake port with
// a fake clock (handshake calls, retries, time-outs, a vanishing device) and
// over the receiver simulator's pseudo-terminal (the bytes on the wire).
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/program/globals.h"
#include "core/receiver/commands.h"
#include "link/link.h"
#include "tests/support/fakeport.h"
#include "tests/support/fakereceiver.h"
#include "tests/support/sim_link.h"
#include "tools/sim/receiversimulator.h"

namespace {

// RXReply holds this lone NUL when no reply was taken.
const std::string NUL(1, '\0');
// The start of the log line for a failed attempt; the reply follows it, which is a lone NUL when
// nothing came.
const QString NotAcknowledged = "Command not acknowledged, reason:";

// The lines of `n` acknowledgements that did not come (the reply a lone NUL), then `after`.
QStringList Unacknowledged(int n, const QStringList &after = {})
{
    // Each of the n lines is NotAcknowledged followed by one NUL character, so Unacknowledged(2,
    // {"Command failed."}) gives three lines.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << NotAcknowledged + QChar(0);
    return lines + after;
}

// The program around the link, as a test sees it.
struct TRecordingHost : ILinkHost {
    void LogMessage(const QString &text) override
    {
        log << text;
        if (onLog)
            onLog(text);
    }
    bool ShowReceiverCommands() const override { return showCommands; }
    // Runs onSendEnd first, so a test can act at the moment the link asks. A nullopt result stands
    // for an S-meter that is off.
    std::optional<bool> LevelPollAfterSend() const override
    {
        if (onSendEnd)
            onSendEnd();
        return levelPoll;
    }
    bool ParseReply() override
    {
        // Records RXReply as it is at the moment the link asks for a parse.
        parsed.push_back(RXReply);
        return parseOk;
    }
    void StopPolling() override { ++pollingStopped; }
    void DeviceLost(unsigned opening) override { lostOpenings.push_back(opening); }

    QStringList log;
    std::function<void(const QString &)> onLog;   // another handler, run while a line is logged
    std::function<void()> onSendEnd;              // ... or as an acknowledged command ends
    bool showCommands = false;
    std::optional<bool> levelPoll;
    bool parseOk = true;
    std::vector<std::string> parsed;
    int pollingStopped = 0;
    std::vector<unsigned> lostOpenings;
};

class SerialLinkFakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedGlobals();
        // The fake line is replaced so that no responder or event from an earlier test carries
        // over.
        FakeLine = std::make_shared<TFakeLine>();
        CommParms.PortName = "/dev/fake0";
        CommParms.Speed = 9600;
        CommParms.Parity = 1;
        RXAddress = 1;
    }
    void TearDown() override
    {
        link.ClosePort(false);
        FakeLine.reset();
        ResetSharedGlobals();
    }
    // A fresh line with the receiver answering, opened; the record starts after the opening.
    void Open()
    {
        // The fake receiver is set up from CommParms, so its address characters, address and CRC
        // match the framing the link uses. Events and the log are cleared after opening so that
        // each check sees only its own traffic.
        FakeLine = std::make_shared<TFakeLine>();
        rx = TFakeReceiver();
        rx.numAddrChars = CommParms.NumAddrChars;
        rx.address = RXAddress;
        rx.crc = CommParms.CRCEnabled;
        FakeLine->respond = [this](const std::string &w) { return rx.Answer(w); };
        ASSERT_TRUE(link.OpenPort());
        FakeLine->events.clear();
        host.log.clear();
    }
    // Milliseconds on the fake clock that the guard installs.
    int64_t Elapsed(int64_t since) const { return clock.now - since; }

    TFakeClock clock;
    // These guards are declared before link, so they are in place before it is built and are
    // removed only after it is destroyed.
    TClockGuard clockGuard{&clock};
    TPortFactoryGuard portGuard{&MakeFakePort};
    TFakeReceiver rx;
    TRecordingHost host;
    TLink link{host};
};

// The port calls as short tokens: "O" opened, "S" set up, "D+"/"D-" DTR
// raised/dropped, "R+"/"R-" the same for RTS, "C" CTS looked at (a run of
// them counts once), "W" a frame written, "r" a byte read, "t" a read that
// timed out, "F"/"f" input/output flushed, "X" closed.
std::string Calls(const std::vector<TFakeLine::TEvent> &events)
{
    using K = TFakeLine::TKind;
    std::string out;
    std::string last;
    for (const TFakeLine::TEvent &e : events) {
        std::string t;
        switch (e.kind) {
        case K::Open: t = "O"; break;
        case K::Setup: t = "S"; break;
        case K::DTR: t = e.on ? "D+" : "D-"; break;
        case K::RTS: t = e.on ? "R+" : "R-"; break;
        case K::CTS: t = "C"; break;
        case K::Write: t = "W"; break;
        case K::Read: t = "r"; break;
        case K::ReadTimeout: t = "t"; break;
        case K::FlushInput: t = "F"; break;
        case K::FlushOutput: t = "f"; break;
        case K::Close: t = "X"; break;
        }
        if (t == "C" && last == "C")
            continue;
        out += (out.empty() ? "" : " ") + t;
        last = t;
    }
    return out;
}

}   // namespace

TEST_F(SerialLinkFakeTest, HandshakeCallsOfEachProtocolThroughOpeningExchangeAndClosing)
{
    struct Case {
        const char *name;
        int32_t protocol;
        bool waitCts;
        bool ctsUp;
        std::vector<std::string> calls;   // open, command, reply, close
        int64_t ms;                       // the exchange's own pauses and waits
        QStringList log;
    };
    // Every protocol closes the same way: flush input, flush output, drop RTS, drop DTR, close.
    const std::string close = "F f R- D- X";
    // The cases list the calls of opening, SendCommand, GetReply and closing, in that order. Under
    // NONE, DTR and RTS are raised once at opening. Under the CTR and RTS protocols, RTS is
    // switched around each write and read. When CTS never comes, each wait runs out (500 ms before
    // sending and 300 ms before each read), the time-out is logged, and the operation carries on.
    const Case cases[] = {
        {"NONE", 0, true, true, {"O S D+ R+", "F W W r r", "r r", close}, 0, {}},
        {"unknown protocol as NONE", 3, true, true, {"O S D+ R+", "F W W r r", "r r", close}, 0, {}},
        {"CTR: a pulse after the command, high while reading",
         1,
         true,
         true,
         {"O S D+ R-", "R- F W R+ R- W R- R+ r r R- R-", "R+ r r R-", close},
         100 + 25 + 25,
         {}},
        {"RTS without waiting for CTS",
         2,
         false,
         true,
         {"O S D+ R-", "R+ F W W R- R+ r r R-", "R+ r r R-", close},
         100 + 25 + 25,
         {}},
        {"RTS, CTS answers",
         2,
         true,
         true,
         {"O S D+ R-", "R+ C F W W R- R+ C r r R-", "R+ C r r R-", close},
         100 + 25 + 25,
         {}},
        {"RTS, CTS never comes: sent and read anyway",
         2,
         true,
         false,
         {"O S D+ R-", "R+ C F W W R- R+ C r r R-", "R+ C r r R-", close},
         500 + 100 + 300 + 25 + 300 + 25,
         {"Timeout waiting for CTS (TX).", "Timeout waiting for CTS (RX).", "Timeout waiting for CTS (RX)."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommParms.Protocol = c.protocol;
        CommParms.WaitCTS = c.waitCts;
        FakeLine = std::make_shared<TFakeLine>();
        // The lambda holds c by reference, which stays valid for the whole iteration in which the
        // line is used.
        FakeLine->cts = [&c] { return c.ctsUp; };
        rx = TFakeReceiver{};
        FakeLine->respond = [this](const std::string &w) { return rx.Answer(w); };

        std::vector<std::string> calls;
        ASSERT_TRUE(link.OpenPort());
        calls.push_back(Calls(FakeLine->events));
        FakeLine->events.clear();
        host.log.clear();
        const int64_t t0 = clock.now;
        // SendCommand writes the command frame and then a poll frame, which shows as two W.
        EXPECT_TRUE(link.SendCommand(CMD_QALL, ""));
        calls.push_back(Calls(FakeLine->events));
        FakeLine->events.clear();
        EXPECT_TRUE(link.GetReply());
        calls.push_back(Calls(FakeLine->events));
        // The CTS poll may step a couple of ms past each limit.
        EXPECT_GE(Elapsed(t0), c.ms);
        // The upper bound allows 2 ms over each of at most three CTS waits.
        EXPECT_LE(Elapsed(t0), c.ms + 3 * 2);
        FakeLine->events.clear();
        link.ClosePort(true);
        calls.push_back(Calls(FakeLine->events));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(host.log, c.log);
    }
}

TEST_F(SerialLinkFakeTest, ANotAcknowledgedCommandIsSentAgainUpToSixTimes)
{
    struct Case {
        int silentAttempts;
        bool acknowledged;
        int attempts;
    };
    // Each case gives the number of command frames left unanswered, whether the command is finally
    // acknowledged, and the number of frames sent; with six unanswered frames, every attempt
    // fails.
    for (const Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{5, true, 6}, Case{6, false, 6}}) {
        SCOPED_TRACE(c.silentAttempts);
        Open();
        int commandFrames = 0;
        FakeLine->respond = [&](const std::string &w) {
            // The poll frame is "\n\r", so only the other writes count as command attempts.
            const bool command = w != "\n\r";
            commandFrames += command;
            return commandFrames <= c.silentAttempts ? std::string() : rx.Answer(w);
        };
        rx.replies = {"F7000000;"};
        const uint64_t commands = link.CommandsSent();
        const int64_t t0 = clock.now;
        EXPECT_EQ(link.SendCommand("QF", ""), c.acknowledged);
        EXPECT_EQ(commandFrames, c.attempts);
        EXPECT_EQ(FakeLine->Written().size(), 2u * c.attempts) << "a poll after each command frame";
        // Each silent attempt waits out one character time.
        EXPECT_EQ(Elapsed(t0), 300 * c.silentAttempts);
        EXPECT_EQ(host.log, Unacknowledged(c.silentAttempts));
        EXPECT_EQ(link.CommandsSent(), commands + 1) << "a command counts once, however often it was sent";
        EXPECT_EQ(link.GetReply(), c.acknowledged);
        // A command that was never acknowledged leaves RXReply as a lone NUL.
        EXPECT_EQ(RXReply, c.acknowledged ? "F7000000;" : NUL);
    }
}

TEST_F(SerialLinkFakeTest, ExchangeLogsTheFirstStepThatFails)
{
    enum class Line { Answers, Silent, AckOnly };
    struct Case {
        const char *name;
        Line line;
        TExchangeOptions options;
        bool parses;
        bool ok;
        QStringList log;
    };
    const Case cases[] = {
        {"answered and parsed", Line::Answers, {.Parse = true}, true, true, {}},
        {"answered, not parsed", Line::Answers, {.Parse = true}, false, false, {"ParseStatus failed."}},
        {"answered, not parsed, quiet", Line::Answers, {.Parse = true, .Quiet = true}, false, false, {}},
        {"answered, no parse asked", Line::Answers, {}, false, true, {}},
        {"not acknowledged", Line::Silent, {}, true, false, Unacknowledged(6, {"Command failed."})},
        {"not acknowledged, quiet", Line::Silent, {.Quiet = true}, true, false, Unacknowledged(6)},
        {"no reply", Line::AckOnly, {}, true, false, {"Reply not received."}},
        {"no reply, logged as not acknowledged",
         Line::AckOnly,
         {.OnNoReply = TNoReplyLog::NotAcknowledged},
         true,
         false,
         {NotAcknowledged}},
        {"no reply, logged with the reply",
         Line::AckOnly,
         {.OnNoReply = TNoReplyLog::NotAcknowledgedWithReply},
         true,
         false,
         {NotAcknowledged + QChar(0)}},
        {"no reply, logged as a failed command",
         Line::AckOnly,
         {.OnNoReply = TNoReplyLog::CommandFailed},
         true,
         false,
         {"Command failed."}},
        {"no reply, quiet", Line::AckOnly, {.Quiet = true}, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.line == Line::Silent)
            FakeLine->respond = nullptr;
        if (c.line == Line::AckOnly)
            FakeLine->respond = [](const std::string &w) { return w == "\n\r" ? "" : "\n\r"; };
        rx.replies = {"QALL;F7000000"};
        host.parseOk = c.parses;
        host.parsed.clear();
        std::optional<std::string> ack;
        TExchangeOptions options = c.options;
        // The acknowledgement payload goes here; it stays nullopt only when no acknowledgement
        // came.
        options.Ack = &ack;
        EXPECT_EQ(link.Exchange(CMD_QALL, {}, options), c.ok);
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(ack.has_value(), c.line != Line::Silent)
            << "the acknowledgement's payload, when there was one";
        // ParseReply runs only when a parse was asked for and a reply came.
        const bool parseAsked = c.options.Parse && c.line == Line::Answers;
        EXPECT_EQ(host.parsed,
                  parseAsked ? std::vector<std::string>{"QALL;F7000000"} : std::vector<std::string>{});
    }
}

TEST_F(SerialLinkFakeTest, TheLevelPollIsHeldOffWhileSendingAndGivenBackAsTheHostSays)
{
    struct Case {
        std::optional<bool> host;
        bool before;
        bool after;
    };
    for (const Case c :
         {Case{std::nullopt, true, false}, Case{true, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(c.host ? (*c.host ? "the poll may read" : "the poll stays off") : "the S-meter is off");
        Open();
        host.levelPoll = c.host;
        LevelReadEnabled = c.before;
        std::vector<bool> whileWriting;
        FakeLine->respond = [&](const std::string &w) {
            // Records the flag as each frame is written; both the command and the poll are written
            // with the poll held off.
            whileWriting.push_back(LevelReadEnabled);
            return rx.Answer(w);
        };
        ASSERT_TRUE(link.SendCommand(CMD_M, "1"));
        EXPECT_EQ(whileWriting, (std::vector<bool>{false, false}));
        EXPECT_EQ(LevelReadEnabled, c.after);
    }
}

TEST_F(SerialLinkFakeTest, ALostLineEndsTheOperationAtOnceAndOnlyALostDeviceIsReported)
{
    struct Case {
        const char *name;
        int loseAtWrite;       // the device goes as this frame (1, 2, ...) is written; 0: not then
        bool loseAsSendEnds;   // ... or as the acknowledged command ends
        QString closeAt;       // ... or another handler closes the port while this line is logged
        int32_t protocol;      // CTS never comes
        std::function<bool(TLink &)> run;
        QStringList log;
        std::size_t writes;
        bool reported;   // the host is told of the loss (not during the wake-up: power-on asks)
    };
    // Each lambda is one way of meeting the loss: a plain send, a send then a read, an exchange,
    // or the wake-up.
    const auto send = [](TLink &l) { return l.SendCommand(CMD_QALL, ""); };
    const auto read = [](TLink &l) { return l.SendCommand(CMD_QALL, "") && l.GetReply(); };
    const auto exchange = [](TLink &l) { return l.Exchange(CMD_QALL); };
    const auto wakeUp = [](TLink &l) { return l.OpenRemote(); };
    const QString lost = "Serial device lost.";
    // LF and CR appear in the log as their Unicode control pictures.
    const QString sent = "Sent: \u240AQALL\u240D";
    const QString poll = "Sent: \u240A\u240D";
    const QString ctsTx = "Timeout waiting for CTS (TX).";
    const QString ctsRx = "Timeout waiting for CTS (RX).";
    // The writes column counts frames written before the loss. A close during logging comes before
    // the frame is written, so that case writes nothing.
    const Case cases[] = {
        {"as the command frame is written", 1, false, {}, 0, send, {lost}, 1, true},
        {"as the poll is written", 2, false, {}, 0, send, {lost}, 2, true},
        {"before the reply", 0, true, {}, 0, read, {lost}, 2, true},
        {"before the reply of an exchange", 0, true, {}, 0, exchange, {lost, "Reply not received."}, 2, true},
        {"in the wake-up", 1, false, {}, 0, wakeUp, {lost, "Command failed."}, 1, false},
        {"port closed while a frame is logged", 0, false, sent, 0, send, {sent}, 0, false},
        {"port closed while waiting for CTS to send is logged", 0, false, ctsTx, 2, send, {ctsTx}, 0, false},
        {"port closed while waiting for CTS to read is logged",
         0,
         false,
         ctsRx,
         2,
         send,
         {ctsTx, sent, poll, ctsRx},
         2,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // A fresh host drops the handlers set by the previous case.
        host = TRecordingHost{};
        int writes = 0;
        FakeLine->respond = [&](const std::string &w) {
            // The loss takes effect as this frame is written, so that frame and every later one
            // get no answer.
            if (++writes == c.loseAtWrite)
                FakeLine->lost = true;
            return FakeLine->lost ? std::string() : rx.Answer(w);
        };
        if (c.loseAsSendEnds)
            host.onSendEnd = [] { FakeLine->lost = true; };
        if (!c.closeAt.isEmpty()) {
            host.showCommands = true;
            host.onLog = [this, &c](const QString &line) {
                if (line == c.closeAt)
                    link.ClosePort(false);
            };
        }
        CommParms.Protocol = c.protocol;
        CommParms.WaitCTS = true;
        // CTS never rises; only the cases using protocol 2 wait for it.
        FakeLine->cts = [] { return false; };
        LevelReadEnabled = true;
        // DeviceLost must report the opening count as it was before the run.
        const unsigned opening = link.Openings();

        EXPECT_FALSE(c.run(link));
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(FakeLine->Written().size(), c.writes) << "nothing is written after the loss";
        EXPECT_EQ(RXReply, NUL);
        EXPECT_FALSE(BusyFlag);
        EXPECT_FALSE(LevelReadEnabled);
        EXPECT_EQ(link.Port(), nullptr);
        EXPECT_EQ(SerHandle, 0);
        // Only the link's own handling of the loss stops polling; a close made by another handler
        // during logging does not.
        EXPECT_EQ(host.pollingStopped, c.closeAt.isEmpty() ? 1 : 0);
        EXPECT_EQ(host.lostOpenings, c.reported ? std::vector<unsigned>{opening} : std::vector<unsigned>{});

        // Nothing waits on the closed port afterwards.
        const int64_t t0 = clock.now;
        const std::size_t events = FakeLine->events.size();
        EXPECT_FALSE(link.SendCommand(CMD_QALL, ""));
        EXPECT_FALSE(link.GetReply());
        EXPECT_EQ(clock.now, t0);
        EXPECT_EQ(FakeLine->events.size(), events);
    }
}

TEST_F(SerialLinkFakeTest, WakeUpAnsweredOrNotWithinThreeSeconds)
{
    struct Case {
        const char *name;
        std::function<void(TFakeReceiver &)> receiver;   // how the receiver answers
        bool answered;
        int64_t ms;
        std::size_t frames;
        QStringList log;
    };
    // Silent: 2 rounds of 6 attempts at 300 ms each is 3600 ms, with 24 frames (a command and its
    // poll per attempt). The BITE case needs two rounds, which gives 4 frames.
    const Case cases[] = {
        {"answers at once", [](TFakeReceiver &) {}, true, 0, 2, {}},
        {"a power-on BITE report first, then an empty reply",
         [](TFakeReceiver &r) {
             r.ackPayload = "BITE1;0";
             r.replies = {"BITE1;0"};
         },
         true,
         0,
         4,
         {"Got power-on BITE message: BITE1;0"}},
        {"silent: two rounds of six attempts pass 3 s", nullptr, false, 2 * 6 * 300, 24,
         Unacknowledged(6, {"Command failed."}) + Unacknowledged(6, {"Command failed."})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.receiver) {
            c.receiver(rx);
            FakeLine->respond = [this](const std::string &w) {
                const std::string a = rx.Answer(w);
                rx.ackPayload.clear();   // only the first acknowledgement carries the report
                return a;
            };
        } else {
            FakeLine->respond = nullptr;
        }
        const int64_t t0 = clock.now;
        EXPECT_EQ(link.OpenRemote(), c.answered);
        EXPECT_EQ(Elapsed(t0), c.ms);
        const std::vector<std::string> written = FakeLine->Written();
        EXPECT_EQ(written.size(), c.frames);
        // Every frame written is "\n\r", so the wake-up sends only empty commands and their polls.
        EXPECT_EQ(std::count(written.begin(), written.end(), "\n\r"), static_cast<long>(c.frames))
            << "empty commands and their polls only";
        EXPECT_EQ(host.log, c.log);
    }
}

// ---- Over the receiver simulator's pseudo-terminal

namespace {

class SerialLinkSimTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedGlobals(); }
    void TearDown() override
    {
        link.ClosePort(false);
        if (sim)
            sim->Stop();
        ResetSharedGlobals();
    }
    // Closes the link before restarting the simulator so that the port is opened afresh; the log
    // and the simulator's record are cleared so that only the case's traffic is checked.
    void Connect(const TSimConfig &config)
    {
        link.ClosePort(false);
        ASSERT_TRUE(RestartSimulator(sim, config));
        ASSERT_TRUE(link.OpenPort());
        host.log.clear();
        sim->ClearLog();
    }

    // Uses the real termios port, so the frames cross the simulator's pseudo-terminal.
    TPortFactoryGuard portGuard{&MakeTermiosPort};
    std::unique_ptr<TReceiverSimulator> sim;
    TRecordingHost host;
    TLink link{host};
};

}   // namespace

TEST_F(SerialLinkSimTest, FramesOnTheWireForEachFramingAndTheRepliesTakenApart)
{
    struct Case {
        const char *name;
        TSimConfig config;
        std::string cmd, param;
        std::vector<std::string> frames;   // between LF and CR: the command and its poll
        std::string reply;                 // the payload of the reply that follows
    };
    // The config gives the number of address characters, the address, CRC on or off and,
    // optionally, link-control characters. The address is prefixed to the command and to the poll,
    // and CRC characters follow only a non-empty command frame.
    const Case cases[] = {
        {"no address, no CRC", {0, 1, false}, "QALL", "", {"QALL", ""}, "F7000000;M1;"},
        {"one address character", {1, 3, false}, "QF", "", {"3QF", "3"}, "F7000000;"},
        {"two address characters with the CRC",
         {2, 5, true},
         "F",
         "10000000",
         {"05F10000000\x2B\x41\x39", "05"},
         ""},
        {"an empty command has no CRC characters", {2, 5, true}, "", "", {"05", "05"}, ""},
        {"the CRC without an address", {0, 1, true}, "QALL", "", {"QALL\x2D\x55\x55", ""}, "F7000000;M1;"},
        {"replies with a link-control character",
         {2, 12, true, true},
         "QF",
         "",
         {"12QF" + LinkFrame::CalcCRC("12QF"), "12"},
         "F7000000;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.config);
        host.showCommands = true;
        ASSERT_TRUE(link.SendCommand(c.cmd, c.param));
        if (c.config.lcc) {
            // With link-control characters, bit 0 is set by an acknowledgement and cleared by a
            // reply.
            EXPECT_TRUE(LCCBits.LCCBit0) << "an acknowledgement";
        }
        ASSERT_TRUE(link.GetReply());
        if (c.config.lcc) {
            EXPECT_FALSE(LCCBits.LCCBit0) << "a reply";
        }
        EXPECT_EQ(sim->Frames(), c.frames);
        // The reply is compared only up to the expected length; an empty expectation requires
        // RXReply to be empty.
        EXPECT_EQ(RXReply.substr(0, c.reply.size()), c.reply);
        if (c.reply.empty()) {
            EXPECT_EQ(RXReply, "");
        }
        // What "Show &RX commands" logs is what went over the wire.
        ASSERT_EQ(host.log.size(), 4);
        EXPECT_EQ(host.log[0],
                  QString::fromStdString("Sent: " + LinkFrame::ShowControlChars("\n" + c.frames[0] + "\r")));
        EXPECT_EQ(host.log[1],
                  QString::fromStdString("Sent: " + LinkFrame::ShowControlChars("\n" + c.frames[1] + "\r")));
        EXPECT_TRUE(host.log[2].startsWith("Recv: "));
        EXPECT_TRUE(host.log[3].startsWith("Recv: "));
    }
}

TEST_F(SerialLinkSimTest, AcknowledgedSettingAndQueryReachTheReceiverAndComeBack)
{
    Connect({2, 7, true});
    RXState.FreqHz = 10000000;
    // On success, SetRXFreq copies the frequency into SavedRXState, and the simulator holds it as
    // well.
    ASSERT_TRUE(link.SetRXFreq());
    EXPECT_EQ(SavedRXState.FreqHz, 10000000);
    EXPECT_EQ(sim->State().freqHz, 10000000);

    std::optional<std::string> ack;
    ASSERT_TRUE(link.Exchange("QF", {}, {.Parse = true, .Ack = &ack}));
    // An acknowledgement with no payload gives an empty string, not nullopt.
    EXPECT_EQ(ack, "");
    EXPECT_EQ(host.parsed, std::vector<std::string>{"F10000000;"});
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"F10000000", "QF"}));
    // Each command counts once; polls are not counted.
    EXPECT_EQ(link.CommandsSent(), 2u);
    EXPECT_TRUE(host.log.isEmpty()) << host.log.join("|").toStdString();
}

TEST_F(SerialLinkSimTest, AWrongAddressOrCrcFailsTheAcknowledgementAndTheRetryKeepsExchangesInStep)
{
    struct Case {
        TSimFault fault;
        QString line;
    };
    // The CRC that the simulator reports having received: the true CRC of "07" with its lowest bit
    // flipped.
    const std::string sentCrc = LinkFrame::CrcChars(LinkFrame::Crc16("07") ^ 0x0001);
    const Case cases[] = {
        {TSimFault::WrongAddress, "Invalid address 8, expected 7"},
        {TSimFault::BadCrc,
         QString::fromStdString("CRC error: got " + sentCrc + ", expected " + LinkFrame::CalcCRC("07"))},
    };
    // At the character time of 9600 baud the reply owed to the first poll is
    // still on its way when the second attempt begins.
    TSimConfig config{2, 7, true};
    // At 9600 baud, 10 bits take 10/9600 s, about 1042 µs per character.
    config.charDelayUs = 1042;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Connect(config);
        sim->SetFault(c.fault, 1);   // only the first acknowledgement
        // The second attempt is acknowledged, so the send succeeds after one logged error and one
        // not-acknowledged line.
        EXPECT_TRUE(link.SendCommand("QF", ""));
        ASSERT_EQ(host.log.size(), 2);
        EXPECT_EQ(host.log[0], c.line);
        EXPECT_TRUE(host.log[1].startsWith(NotAcknowledged));
        EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"QF", "QF"}));
        ASSERT_TRUE(link.GetReply());
        EXPECT_EQ(RXReply, "F7000000;");
        // The reply owed to the first attempt's poll was read off: the next query gets its own.
        ASSERT_TRUE(link.SendCommand("QM", ""));
        ASSERT_TRUE(link.GetReply());
        EXPECT_EQ(RXReply, "M1;");
    }
}

TEST_F(SerialLinkSimTest, WakeUpOfAReceiverThatReportsItsPowerOnBite)
{
    TSimConfig config{2, 12, true};
    config.powerOnBite = true;
    Connect(config);
    EXPECT_TRUE(link.OpenRemote());
    // The report carried in the acknowledgement is logged once.
    EXPECT_EQ(host.log, QStringList{"Got power-on BITE message: BITE1,0999;"});
    EXPECT_EQ(sim->Commands(), std::vector<std::string>{""})
        << "one round: the report came in the acknowledgement";
}
