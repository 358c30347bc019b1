// The main window's link layer: frames, handshake, reply checks and the
// link-level operations, against a recording fake port and against the
// receiver simulator on a real pseudo-terminal.
#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/receiver/linkframe.h"
#include "tests/support/fakeport.h"
#include "tests/support/fakereceiver.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/sim_link.h"

namespace {

// One zero byte: after a failed exchange the tests expect RXReply to hold exactly this, not an
// empty string.
const std::string NUL(1, '\0');

// Counts log lines by prefix, because failure lines such as "Command not acknowledged, reason:"
// carry a varying tail; six such lines among others give 6.
int CountLines(const QStringList &lines, const QString &prefix)
{
    // count_if yields a difference type, cast so it compares directly with the int counts in
    // EXPECT_EQ.
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); }));
}

// The window talks to a recording fake line and a fake clock, so every wait moves clock.now by an
// exact number of ms and the tests can assert totals such as 6 * 300 with EXPECT_EQ.
class LinkFakePortTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_TRUE(window);
        // Installed before any OpenPort so the window builds fake ports; held until TearDown
        // resets it.
        portGuard = std::make_unique<TPortFactoryGuard>(&MakeFakePort);
        // A fresh shared line per test; cases that need a clean event record replace it again
        // before opening.
        FakeLine = std::make_shared<TFakeLine>();
        clockGuard = std::make_unique<TClockGuard>(&clock);
        // Reset so settings from an earlier test do not carry over; 9600 baud is the speed the 300
        // + 266 ms reply limits below are derived from.
        CommParms = {};
        CommParms.PortName = "/dev/fake0";
        CommParms.Speed = 9600;
        CommParms.Parity = 1;
        RXAddress = 1;
        // Frame echo and level poll off: the log assertions count exact lines and a poll would add
        // exchanges.
        window->MSHOWC->setChecked(false);
        window->MSmeter->setChecked(false);
    }
    void TearDown() override
    {
        // The port is closed while the fake factory, line and clock still exist, hence before the
        // guards are reset.
        if (window)
            window->ClosePort(false);
        clockGuard.reset();
        portGuard.reset();
        FakeLine.reset();
        MainWindowFixture::TearDown();
    }
    // Opens the fake port with the receiver answering, then starts a clean record.
    void OpenWithReceiver()
    {
        // The fake receiver copies the current address width, address and CRC switch, so callers
        // set CommParms and RXAddress before calling this.
        rx.numAddrChars = CommParms.NumAddrChars;
        rx.address = RXAddress;
        rx.crc = CommParms.CRCEnabled;
        // Every written frame is answered by the fake receiver from here on.
        FakeLine->respond = [this](const std::string &w) { return rx.Answer(w); };
        ASSERT_TRUE(window->OpenPort());
        // The open's own events and log lines are cleared so each test sees only its exchange.
        FakeLine->events.clear();
        window->MSGDblClick();
    }
    QStringList Log() const { return window->MessageLines(); }

    TFakeClock clock;
    std::unique_ptr<TClockGuard> clockGuard;
    TFakeReceiver rx;
    std::unique_ptr<TPortFactoryGuard> portGuard;
};

}   // namespace

// Protocols 0 and 3 raise RTS on open, 1 and 2 leave it low; DTR is raised in every case and the
// setup event records "speed,parity".
TEST_F(LinkFakePortTest, OpenPortSetsUpLineAndRtsByProtocol)
{
    struct Case {
        int protocol;
        bool rts;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.protocol);
        // A new line per case keeps the open event at index 0 and the setup at index 1.
        FakeLine = std::make_shared<TFakeLine>();
        window->MSGDblClick();
        CommParms.Protocol = c.protocol;
        CommParms.Speed = 4800;
        CommParms.Parity = 2;
        ASSERT_TRUE(window->OpenPort());
        EXPECT_EQ(SerHandle, FakeLine->handle);
        EXPECT_EQ(Log(), QStringList{"Serial port opened."});
        ASSERT_GE(FakeLine->events.size(), 4u);
        EXPECT_EQ(FakeLine->events[0].bytes, "/dev/fake0");
        EXPECT_EQ(FakeLine->events[1].kind, TFakeLine::TKind::Setup);
        EXPECT_EQ(FakeLine->events[1].bytes, "4800,2");
        EXPECT_TRUE(FakeLine->dtr);
        EXPECT_EQ(FakeLine->rts, c.rts);
        window->ClosePort(false);
    }
}

// A refused open must leave no half-open state and log nothing.
TEST_F(LinkFakePortTest, OpenFailureLeavesNoHandleAndNoLog)
{
    FakeLine->openOk = false;
    EXPECT_FALSE(window->OpenPort());
    EXPECT_EQ(SerHandle, 0);
    EXPECT_EQ(window->Port(), nullptr);
    EXPECT_TRUE(Log().isEmpty());
}

// Both directions are flushed first in either case; RTS and DTR are dropped only when dropLines is
// true, always before the close itself.
TEST_F(LinkFakePortTest, ClosePortDropsLinesOnlyWhenAsked)
{
    using K = TFakeLine::TKind;
    struct Case {
        bool dropLines;
        std::vector<K> kinds;
    };
    const Case cases[] = {
        {true, {K::FlushInput, K::FlushOutput, K::RTS, K::DTR, K::Close}},
        {false, {K::FlushInput, K::FlushOutput, K::Close}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dropLines);
        ASSERT_TRUE(window->OpenPort());
        FakeLine->events.clear();
        window->ClosePort(c.dropLines);
        std::vector<K> kinds;
        for (const auto &e : FakeLine->events)
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(SerHandle, 0);
        if (c.dropLines) {
            EXPECT_FALSE(FakeLine->rts);
            EXPECT_FALSE(FakeLine->dtr);
        }
    }
}

// The line refuses its settings and has no modem lines; although CTS waiting is on, no CTS wait
// may happen.
TEST_F(LinkFakePortTest, RefusedLineSettingsAreLoggedOnceAndCostNoWaits)
{
    FakeLine->setupOk = false;
    FakeLine->modemLines = false;
    CommParms.Protocol = 2;
    CommParms.WaitCTS = true;
    rx.numAddrChars = 0;
    FakeLine->respond = [this](const std::string &w) { return rx.Answer(w); };
    ASSERT_TRUE(window->OpenPort());
    const QStringList afterOpen = Log();
    ASSERT_EQ(afterOpen.size(), 3);
    EXPECT_EQ(afterOpen[0], "Serial port opened.");

    // Five exchanges at 100 + 25 + 25 ms give 750 ms in all.
    const int64_t t0 = clock.now;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(window->SendCommand("QALL", ""));
        ASSERT_TRUE(window->GetReply());
    }
    // Only the protocol's own pauses: 100 ms after each frame, 25 ms after each read.
    EXPECT_EQ(clock.now - t0, 5 * (100 + 25 + 25));
    // The refusal lines from the open are not repeated by later commands.
    EXPECT_EQ(Log(), afterOpen);
    EXPECT_EQ(FakeLine->Count(TFakeLine::TKind::CTS), 0);
}

// In protocol 1 RTS is low while writing and high while reading; SendCommand also clears BusyFlag.
TEST_F(LinkFakePortTest, CtrProtocolRaisesRtsOnlyAfterFrameAndWhileReading)
{
    CommParms.Protocol = 1;
    OpenWithReceiver();
    rx.replies = {"M1"};
    BusyFlag = true;
    ASSERT_TRUE(window->SendCommand("M", "1"));
    EXPECT_FALSE(BusyFlag);
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "M1");

    const auto &ev = FakeLine->events;
    std::vector<const TFakeLine::TEvent *> writes;
    for (const auto &e : ev) {
        if (e.kind == TFakeLine::TKind::Write) {
            writes.push_back(&e);
            EXPECT_FALSE(e.rts) << "RTS must be low while a frame is written";
        }
        if (e.kind == TFakeLine::TKind::Read || e.kind == TFakeLine::TKind::ReadTimeout) {
            EXPECT_TRUE(e.rts) << "RTS must be high while a reply is read";
        }
    }
    // One command frame and one poll frame.
    ASSERT_EQ(writes.size(), 2u);
    // The pulse: up right after the command frame, down 100 ms later, before the poll.
    auto it = std::find_if(ev.begin(), ev.end(), [&](const auto &e) { return &e == writes[0]; });
    // The event right after the command frame must be RTS going up.
    ASSERT_NE(++it, ev.end());
    EXPECT_EQ(it->kind, TFakeLine::TKind::RTS);
    EXPECT_TRUE(it->on);
    const int64_t up = it->atMs;
    ++it;
    EXPECT_EQ(it->kind, TFakeLine::TKind::RTS);
    EXPECT_FALSE(it->on);
    EXPECT_EQ(it->atMs - up, 100);
    EXPECT_EQ(writes[1]->atMs - up, 100);
    EXPECT_FALSE(FakeLine->rts) << "RTS is low between commands";
}

// Without CTS: 500 ms TX wait, 100 ms pause, then 300 ms RX wait and 25 ms for both the
// acknowledgement and the reply, 1250 ms in all, with one TX and two RX timeout lines.
TEST_F(LinkFakePortTest, RtsProtocolWaitsForCtsAndSendsAnywayOnTimeout)
{
    struct Case {
        bool ctsUp;
        int64_t elapsed;
        int timeouts;
    };
    // Each exchange: CTS wait (TX), 100 ms pause, CTS wait (RX), 25 ms pause, for
    // the acknowledgement and then for the reply.
    for (const Case c : {Case{true, 100 + 25 + 25, 0}, Case{false, 500 + 100 + 300 + 25 + 300 + 25, 1}}) {
        SCOPED_TRACE(c.ctsUp);
        CommParms.Protocol = 2;
        CommParms.WaitCTS = true;
        FakeLine = std::make_shared<TFakeLine>();
        FakeLine->cts = [&] { return c.ctsUp; };
        OpenWithReceiver();
        const int64_t t0 = clock.now;
        EXPECT_TRUE(window->SendCommand("QALL", ""));
        EXPECT_TRUE(window->GetReply());
        // The CTS poll steps a couple of ms past the limit at most.
        EXPECT_GE(clock.now - t0, c.elapsed);
        // Three CTS waits, each allowed to overshoot by up to 2 ms.
        EXPECT_LE(clock.now - t0, c.elapsed + 3 * 2);
        EXPECT_EQ(CountLines(Log(), "Timeout waiting for CTS (TX)."), c.timeouts);
        EXPECT_EQ(CountLines(Log(), "Timeout waiting for CTS (RX)."), 2 * c.timeouts);
        EXPECT_EQ(FakeLine->Written().size(), 2u);
        for (const auto &e : FakeLine->events) {
            if (e.kind == TFakeLine::TKind::Write) {
                EXPECT_TRUE(e.rts);
            }
        }
        EXPECT_FALSE(FakeLine->rts);
        window->ClosePort(false);
    }
}

// Six attempts of a command frame plus a poll give 12 writes, each attempt waiting 300 ms, 1800 ms
// in all.
TEST_F(LinkFakePortTest, SilentReceiverFailsAfterSixAttempts)
{
    window->MSmeter->setChecked(true);
    OpenWithReceiver();
    FakeLine->respond = nullptr;
    BusyFlag = true;
    const int64_t t0 = clock.now;
    EXPECT_FALSE(window->SendCommand("QALL", ""));
    EXPECT_EQ(RXReply, NUL);
    EXPECT_FALSE(BusyFlag);
    // LevelReadEnabled follows the S-meter switch after a failure: on here, off after the switch
    // is cleared below.
    EXPECT_TRUE(LevelReadEnabled) << "the S-meter switch gives the level poll back";
    EXPECT_EQ(CountLines(Log(), "Command not acknowledged, reason:"), 6);
    EXPECT_EQ(FakeLine->Written().size(), 12u);
    EXPECT_EQ(clock.now - t0, 6 * 300);

    window->MSmeter->setChecked(false);
    EXPECT_FALSE(window->SendCommand("QALL", ""));
    EXPECT_FALSE(LevelReadEnabled);
}

// A byte later than 300 ms after the previous one ends the read; the failed reply holds what came,
// with the last byte repeated as the expected "\nAA" shows.
TEST_F(LinkFakePortTest, CharacterTimeoutRepeatsLastByteAndLateByteCounts)
{
    OpenWithReceiver();
    struct Case {
        const char *name;
        std::vector<TFakeLine::TInByte> input;
        bool ok;
        std::string reply;
    };
    const Case cases[] = {
        {"gap after two bytes", {{'\n'}, {'A'}, {'B', 400}}, false, "\nAA"},
        {"nothing at all", {}, false, NUL},
        // At 9600 baud a whole reply may take 300 + 266 ms.
        {"each byte and the whole reply just in time", {{'\n'}, {'A', 300}, {'\r', 266}}, true, "A"},
        {"each byte in time, the whole reply late", {{'\n'}, {'A', 300}, {'\r', 267}}, false, "\nAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own input queue.
        FakeLine->input.assign(c.input.begin(), c.input.end());
        BusyFlag = true;
        EXPECT_EQ(window->GetReply(), c.ok);
        EXPECT_EQ(RXReply, c.reply);
        EXPECT_FALSE(BusyFlag);
    }
}

// The whole-reply limit is 300 ms plus 255 characters of 10 bits: at 9600 baud 2550 bits take
// about 266 ms, giving 566; at 1200 baud 2125 ms, giving 2425.
TEST_F(LinkFakePortTest, SlowNoiseEndsEachReadAtTheTimeOfALongestReply)
{
    // One character every 250 ms, never a CR: in time for the per-character
    // limit, so only the limit on the whole reply ends a read.
    struct Case {
        int32_t speed;
        int64_t limitMs;   // 300 ms for the first character, then 255 characters of 10 bits
    };
    for (const Case c : {Case{9600, 566}, Case{1200, 2425}}) {
        SCOPED_TRACE(c.speed);
        CommParms.Speed = c.speed;
        OpenWithReceiver();
        // Frames get no answer; the queued noise is the only input.
        FakeLine->respond = [](const std::string &) { return std::string(); };
        // 2000 characters at 250 ms spacing last far longer than any read, so no read runs out of
        // input.
        const auto noise = [] {
            for (int i = 0; i < 2000; ++i)
                FakeLine->input.push_back({static_cast<uint8_t>('a' + i % 26), 250});
        };
        noise();
        int64_t t0 = clock.now;
        EXPECT_FALSE(window->GetReply());
        EXPECT_EQ(clock.now - t0, c.limitMs);

        // A command's six attempts each end the same way.
        FakeLine->input.clear();
        // Each written frame queues fresh noise, so all six attempts meet the same endless input:
        // 6 * 566 = 3396 ms at 9600 baud.
        FakeLine->respond = [&](const std::string &) {
            noise();
            return std::string();
        };
        t0 = clock.now;
        EXPECT_FALSE(window->SendCommand("QALL", ""));
        EXPECT_EQ(clock.now - t0, 6 * c.limitMs);
        EXPECT_EQ(CountLines(Log(), "Command not acknowledged, reason:"), 6);
        window->ClosePort(false);
    }
}

// A reply with no CR stops at the frame limit; the read fails but takes only MaxFrameLength bytes.
TEST_F(LinkFakePortTest, EndlessReplyIsCutAtFrameLimit)
{
    OpenWithReceiver();
    FakeLine->Queue("\n" + std::string(1000, 'x'));
    EXPECT_FALSE(window->GetReply());
    EXPECT_EQ(RXReply.size(), LinkFrame::MaxFrameLength);
    // A reply of exactly the frame limit is fine.
    FakeLine->input.clear();
    FakeLine->Queue("\n" + std::string(253, 'y') + "\r");
    // A 253-character payload between LF and CR is accepted whole.
    EXPECT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, std::string(253, 'y'));
}

// Two-digit address 7 with CRC on; a failed check logs both what came and what was expected.
TEST_F(LinkFakePortTest, AddressAndCrcChecksLogWhatWasReceived)
{
    CommParms.NumAddrChars = 2;
    CommParms.CRCEnabled = true;
    RXAddress = 7;
    OpenWithReceiver();
    struct Case {
        const char *name;
        std::string raw;
        bool ok;
        QString line;
    };
    // The CRC covers the address characters and the payload, here "07OK".
    const std::string okCrc = LinkFrame::CalcCRC("07OK");
    const Case cases[] = {
        {"07 for 7", "\n07OK" + okCrc + "\r", true, {}},
        {"empty payload, no CRC expected", "\n07\r", true, {}},
        {"08 for 7", "\n08\r", false, "Invalid address 8, expected 7"},
        {"not a number", "\nx7\r", false, "Invalid address \"x7\", expected 7"},
        {"CRC mismatch", "\n07OKabc\r", false,
         QString::fromStdString("CRC error: got abc, expected " + okCrc)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pane is cleared per case so each case's log stands alone.
        window->MSGDblClick();
        FakeLine->input.clear();
        FakeLine->Queue(c.raw);
        EXPECT_EQ(window->GetReply(), c.ok);
        EXPECT_FALSE(BusyFlag);
        EXPECT_EQ(Log(), c.ok ? QStringList{} : QStringList{c.line});
    }
}

// The LCC character after the address is stored in LCCBits; the test expects bits 0 and 7 set and
// bit 1 clear for it.
TEST_F(LinkFakePortTest, LinkControlCharacterIsStoredAndFirstAckEndsAttempts)
{
    CommParms.NumLCCChars = 1;
    CommParms.NumAddrChars = 1;
    RXAddress = 3;
    rx.lcc = "\x81";
    OpenWithReceiver();
    rx.replies = {"DONE"};
    ASSERT_TRUE(window->SendCommand("MUTE", "1"));
    // The first acknowledgement ends the attempts: one frame plus one poll.
    EXPECT_EQ(FakeLine->Written().size(), 2u) << "one attempt, not six";
    EXPECT_TRUE(LCCBits.LCCBit0);
    EXPECT_TRUE(LCCBits.LCCBit7);
    EXPECT_FALSE(LCCBits.LCCBit1);
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "DONE");
}

// The MUTE command's reply is left on the line; the next command must still get its own reply, not
// the stale one.
TEST_F(LinkFakePortTest, UnreadReplyOfASettingIsNotTakenAsNextAck)
{
    OpenWithReceiver();
    rx.ackPayload = "";
    rx.replies = {"MUTE1", "QALL;F7000000"};
    ASSERT_TRUE(window->SendCommand("MUTE", "1"));   // its reply is never read
    ASSERT_TRUE(window->SendCommand("QALL", ""));
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "QALL;F7000000");
}

// Only two bytes of the frame are accepted; a short write fails the command and still clears
// BusyFlag.
TEST_F(LinkFakePortTest, ShortWriteFailsTheCommand)
{
    OpenWithReceiver();
    FakeLine->writeLimit = 2;
    EXPECT_FALSE(window->SendCommand("QALL", ""));
    EXPECT_FALSE(BusyFlag);
}

// With frame echo on, LF and CR are shown as U+240A and U+240D; three lines: the command, the poll
// and the acknowledgement received.
TEST_F(LinkFakePortTest, ShowRxCommandsLogsFramesWithControlPictures)
{
    CommParms.NumAddrChars = 2;
    RXAddress = 5;
    OpenWithReceiver();
    window->MSHOWC->setChecked(true);
    ASSERT_TRUE(window->SendCommand("F", "10000000"));
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], QString::fromUtf8("Sent: \u240A05F10000000\u240D"));
    EXPECT_EQ(log[1], QString::fromUtf8("Sent: \u240A05\u240D"));
    EXPECT_EQ(log[2], QString::fromUtf8("Recv: \u240A05\u240D"));
}

// The first round of six silent attempts ends at 1800 ms, under 3 s, so a second round runs; at
// 3600 ms the wake-up stops, logging "Command failed." once per round.
TEST_F(LinkFakePortTest, OpenRemoteStopsAtThreeSecondsWithoutAnswer)
{
    OpenWithReceiver();
    FakeLine->respond = nullptr;
    const int64_t t0 = clock.now;
    EXPECT_FALSE(window->OpenRemote());
    // Each round is six silent attempts of 0.3 s: the second round passes 3 s.
    EXPECT_EQ(clock.now - t0, 2 * 6 * 300);
    EXPECT_EQ(CountLines(Log(), "Command failed."), 2);
    // The wake-up's first frame carries no address and no payload.
    EXPECT_EQ(FakeLine->Written()[0], "\n\r");
}

// The first acknowledgement carries the power-on BITE report, which is logged once.
TEST_F(LinkFakePortTest, OpenRemoteWakesReceiverAndLogsPowerOnBite)
{
    OpenWithReceiver();
    rx.ackPayload = "BITE1;0";
    FakeLine->respond = [this](const std::string &w) {
        std::string a = rx.Answer(w);
        rx.ackPayload.clear();   // only the first acknowledgement carries the report
        return a;
    };
    rx.replies = {"BITE1;0"};
    EXPECT_TRUE(window->OpenRemote());
    EXPECT_EQ(CountLines(Log(), "Got power-on BITE message: BITE1;0"), 1) << Log().join("|").toStdString();
    EXPECT_EQ(FakeLine->Written().size(), 4u) << "two rounds: the first reply was not empty";
}

// Answers from address 5 arrive at 20 ms per byte; an empty reply that fails the address check
// must not count as the receiver waking.
TEST_F(LinkFakePortTest, OpenRemoteDoesNotTakeABadEmptyReplyForAnAnswer)
{
    CommParms.NumAddrChars = 1;
    RXAddress = 4;
    OpenWithReceiver();
    FakeLine->msPerByte = 20;   // bad answers come quickly, but not in no time
    rx.address = 5;             // another receiver answers
    EXPECT_FALSE(window->OpenRemote());
    EXPECT_GT(CountLines(Log(), "Invalid address 5, expected 4"), 0);
}

// Wrong-address answers during the wake-up cost the same time as silence and log the address line
// once per round, two in all, against twelve unacknowledged attempts.
TEST_F(LinkFakePortTest, WakeUpAnsweredFromAnotherAddressKeepsTheSilentPace)
{
    CommParms.NumAddrChars = 1;
    RXAddress = 4;
    OpenWithReceiver();
    FakeLine->msPerByte = 20;   // wrong answers come quickly
    rx.address = 5;             // another receiver answers every frame
    const int64_t t0 = clock.now;
    EXPECT_FALSE(window->OpenRemote());
    // As for a silent receiver: rounds of six attempts of 0.3 s, the second passes 3 s.
    EXPECT_EQ(clock.now - t0, 2 * 6 * 300);
    EXPECT_EQ(CountLines(Log(), "Command failed."), 2);
    EXPECT_EQ(CountLines(Log(), "Command not acknowledged, reason:"), 12);
    EXPECT_EQ(CountLines(Log(), "Invalid address 5, expected 4"), 2) << "one line per round";

    // Outside the wake-up a wrong address is logged for every reply, with no pause.
    window->MSGDblClick();
    const int64_t t1 = clock.now;
    EXPECT_FALSE(window->SendCommand("QF", ""));
    // Outside the wake-up each of the six attempts logs the address line and none waits the full
    // 300 ms.
    EXPECT_EQ(CountLines(Log(), "Invalid address 5, expected 4"), 6);
    EXPECT_LT(clock.now - t1, 6 * 300);
}

// A successful SetRXFreq copies FreqHz into SavedRXState; a failed one leaves it.
TEST_F(LinkFakePortTest, RemoteAndFrequencyOperations)
{
    OpenWithReceiver();
    RXState.FreqHz = 12345678;
    SavedRXState.FreqHz = 1;
    EXPECT_TRUE(window->SetRXFreq());
    EXPECT_EQ(FakeLine->Written()[0], "\nF12345678\r");
    EXPECT_EQ(SavedRXState.FreqHz, 12345678);

    EXPECT_TRUE(window->CloseRemote());
    window->ReleaseKBLock();
    const auto w = FakeLine->Written();
    // Each command frame is followed by a poll, so the commands sit at even indices: REM0 at 2,
    // REM1 at 4.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[2], "\nREM0\r");
    EXPECT_EQ(w[4], "\nREM1\r");

    // No answer: nothing copied, each operation logs its line.
    FakeLine->respond = nullptr;
    window->MSGDblClick();
    RXState.FreqHz = 2000000;
    EXPECT_FALSE(window->SetRXFreq());
    EXPECT_EQ(SavedRXState.FreqHz, 12345678);
    EXPECT_FALSE(window->CloseRemote());
    window->ReleaseKBLock();
    // One line each from SetRXFreq, CloseRemote and ReleaseKBLock.
    EXPECT_EQ(CountLines(Log(), "Command failed."), 3);

    // Acknowledged but the reply never comes.
    int frames = 0;
    // Only the first frame is acknowledged, so the reply never arrives.
    FakeLine->respond = [&](const std::string &) {
        return ++frames == 1 ? std::string("\n\r") : std::string();
    };
    window->MSGDblClick();
    EXPECT_FALSE(window->SetRXFreq());
    EXPECT_EQ(Log().last(), "Command not acknowledged, reason:");
    EXPECT_EQ(SavedRXState.FreqHz, 12345678);
}

// Every operation must report ReceiverOperationRunning while its log lines pump events, and clear
// it when done.
TEST_F(LinkFakePortTest, EveryOperationIsMarkedAsAnExchangeWhileItsLogLinesRunEvents)
{
    struct Case {
        const char *name;
        std::function<void(TDE3701 &)> run;
    };
    const Case cases[] = {
        {"SendCommand", [](TDE3701 &w) { w.SendCommand("QALL", ""); }},
        {"GetReply", [](TDE3701 &w) { w.GetReply(); }},
        {"Exchange", [](TDE3701 &w) { w.Exchange("QALL"); }},
        {"OpenRemote", [](TDE3701 &w) { w.OpenRemote(); }},
        {"CloseRemote", [](TDE3701 &w) { w.CloseRemote(); }},
        {"ReleaseKBLock", [](TDE3701 &w) { w.ReleaseKBLock(); }},
        {"SetRXFreq", [](TDE3701 &w) { w.SetRXFreq(); }},
    };
    OpenWithReceiver();
    window->MSHOWC->setChecked(true);   // every frame logged: each line runs events
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another handler, run by every event pump inside the operation.
        std::vector<bool> marked;
        QTimer probe;
        // A zero-interval timer fires at each event pump inside the operation and samples the flag
        // there.
        QObject::connect(&probe, &QTimer::timeout, [&] { marked.push_back(ReceiverOperationRunning()); });
        probe.start(0);
        c.run(*window);
        probe.stop();
        EXPECT_FALSE(marked.empty());
        // No sample may have seen the flag cleared.
        EXPECT_EQ(std::count(marked.begin(), marked.end(), false), 0);
        EXPECT_FALSE(ReceiverOperationRunning());
    }
}

// A handler run from a log line closes the port in mid-exchange; the exchange must end with no
// handle and no port.
TEST_F(LinkFakePortTest, PortClosedByAnotherHandlerMidExchangeEndsItSafely)
{
    OpenWithReceiver();
    window->MSHOWC->setChecked(true);   // its log lines let other handlers run
    QTimer::singleShot(0, window.get(), [this] { window->ClosePort(true); });
    BusyFlag = true;
    EXPECT_FALSE(window->SendCommand("QALL", ""));
    EXPECT_FALSE(BusyFlag);
    EXPECT_EQ(SerHandle, 0);
    EXPECT_EQ(window->Port(), nullptr);
    const int64_t t0 = clock.now;
    EXPECT_FALSE(window->OpenRemote());
    EXPECT_FALSE(window->GetReply());
    // After the close, OpenRemote and GetReply return without advancing the fake clock.
    EXPECT_EQ(clock.now, t0) << "nothing waits on a closed port";
}

// ---- Against the receiver simulator on a pseudo-terminal.

#include "tools/sim/receiversimulator.h"

namespace {

// Real time and a real termios port against the simulator's pseudo-terminal.
class LinkSimTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_TRUE(window);
        portGuard = std::make_unique<TPortFactoryGuard>(&MakeTermiosPort);
        window->MSHOWC->setChecked(false);
        window->MSmeter->setChecked(false);
    }
    void TearDown() override
    {
        if (window)
            window->ClosePort(false);
        // The simulator stops only after the port is closed.
        if (sim)
            sim->Stop();
        portGuard.reset();
        MainWindowFixture::TearDown();
    }
    // Starts a simulator with these settings and opens the port on it, the link
    // settings matching the simulator's.
    void Connect(const TSimConfig &config, int32_t address)
    {
        // Each case reopens on a restarted simulator, so a port left open is closed first.
        if (window->Port())
            window->ClosePort(false);
        ASSERT_TRUE(RestartSimulator(sim, config));
        RXAddress = address;
        ASSERT_TRUE(window->OpenPort());
        window->MSGDblClick();
        // The simulator's record starts after the open, so Frames() and Commands() hold only the
        // case's traffic.
        sim->ClearLog();
    }
    QStringList Log() const { return window->MessageLines(); }

    std::unique_ptr<TReceiverSimulator> sim;
    std::unique_ptr<TPortFactoryGuard> portGuard;
};

using TFrames = std::vector<std::string>;

}   // namespace

TEST_F(LinkSimTest, FramesOfTheProtocolExamplesByteForByte)
{
    struct Case {
        const char *name;
        TSimConfig config;
        int32_t address;
        std::string cmd, param;
        TFrames frames;   // between LF and CR
    };
    // Frames are compared between LF and CR; with CRC on, the CRC characters follow the payload,
    // and an empty command gets none.
    const Case cases[] = {
        {"address 5, two characters, 10 MHz", {2, 5, false}, 5, "F", "10000000", {"05F10000000", "05"}},
        {"the same with the CRC",
         {2, 5, true},
         5,
         "F",
         "10000000",
         {"05F10000000" + std::string("\x2B\x41\x39"), "05"}},
        {"status query, no address, no CRC", {0, 1, false}, 1, "QALL", "", {"QALL", ""}},
        {"empty command: no CRC characters", {2, 5, true}, 5, "", "", {"05", "05"}},
        {"empty command, no address, CRC on", {0, 1, true}, 1, "", "", {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.config, c.address);
        BusyFlag = true;
        EXPECT_TRUE(window->SendCommand(c.cmd, c.param));
        EXPECT_FALSE(BusyFlag);
        EXPECT_TRUE(window->GetReply());
        EXPECT_EQ(sim->Frames(), c.frames);
        EXPECT_TRUE(Log().isEmpty()) << Log().join("|").toStdString();
    }
    // The status query's answer came through whole.
    Connect({0, 1, false}, 1);
    ASSERT_TRUE(window->SendCommand("QALL", ""));
    ASSERT_TRUE(window->GetReply());
    // rfind at position 0 returning 0 means the reply starts with that prefix.
    EXPECT_EQ(RXReply.rfind("F7000000;M1;", 0), 0u) << RXReply;
}

TEST_F(LinkSimTest, AddressSevenAsTwoDigitsPassesAndEightFails)
{
    Connect({2, 7, true}, 7);
    ASSERT_TRUE(window->SendCommand("QF", ""));
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "F7000000;");
    EXPECT_TRUE(Log().isEmpty());

    // Only the first frame is answered from address 08; the retry succeeds, leaving one address
    // line and one unacknowledged line.
    sim->SetFault(TSimFault::WrongAddress, 1);   // the acknowledgement comes from 08
    EXPECT_TRUE(window->SendCommand("QF", ""));
    EXPECT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "F7000000;");
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "Invalid address 8, expected 7");
    EXPECT_TRUE(log[1].startsWith("Command not acknowledged, reason:"));
}

TEST_F(LinkSimTest, CrcMismatchLogsBothFormsAndTheRetryRecovers)
{
    Connect({2, 7, true}, 7);
    sim->SetFault(TSimFault::BadCrc, 1);
    EXPECT_TRUE(window->SendCommand("QF", ""));
    EXPECT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "F7000000;");
    // The test expects the faulty CRC to be that of "07" with its lowest bit flipped.
    const std::string got = LinkFrame::CrcChars(LinkFrame::Crc16("07") ^ 0x0001);
    const std::string expected = LinkFrame::CalcCRC("07");
    ASSERT_FALSE(Log().isEmpty());
    EXPECT_EQ(Log()[0], QString::fromStdString("CRC error: got " + got + ", expected " + expected));
    // The exchange did not shift: the next query still gets its own answer.
    ASSERT_TRUE(window->SendCommand("QM", ""));
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "M1;");
}

TEST_F(LinkSimTest, UnreadReplyOfASettingDoesNotShiftLaterExchanges)
{
    // Without and with the line time of 9600 baud: the unread reply may still be on its way.
    for (const int delayUs : {0, 1042}) {
        // 1042 us is about one 10-bit character at 9600 baud, so the unread reply may still arrive
        // during the next command.
        SCOPED_TRACE(delayUs);
        TSimConfig config{0, 1, false};
        config.charDelayUs = delayUs;
        Connect(config, 1);
        ASSERT_TRUE(window->SendCommand("MUTE", "1"));   // reply left unread
        ASSERT_TRUE(window->SendCommand("FLG", "1"));    // and again
        ASSERT_TRUE(window->SendCommand("QMUTE", ""));
        ASSERT_TRUE(window->GetReply());
        EXPECT_EQ(RXReply, "MUTE1;");
        ASSERT_TRUE(window->SendCommand("QF", ""));
        ASSERT_TRUE(window->GetReply());
        EXPECT_EQ(RXReply, "F7000000;");
        EXPECT_TRUE(Log().isEmpty()) << Log().join("|").toStdString();
    }
}

// Every one of the six attempts reaches the simulator; a later GetReply fails too and leaves the
// NUL byte.
TEST_F(LinkSimTest, SilentReceiverGivesSixFailuresAndOneNulByte)
{
    Connect({0, 1, false}, 1);
    sim->SetFault(TSimFault::Silence);
    BusyFlag = true;
    EXPECT_FALSE(window->SendCommand("QALL", ""));
    EXPECT_FALSE(BusyFlag);
    EXPECT_EQ(RXReply, NUL);
    EXPECT_EQ(CountLines(Log(), "Command not acknowledged, reason:"), 6);
    EXPECT_EQ(sim->Commands().size(), 6u);
    EXPECT_FALSE(window->GetReply());
    EXPECT_EQ(RXReply, NUL);
}

TEST_F(LinkSimTest, EndlessReplyFailsAndTheLinkRecovers)
{
    Connect({0, 1, false}, 1);
    sim->SetFault(TSimFault::EndlessReply, 1);
    // A bare command frame: no poll follows to cut the endless answer short.
    ASSERT_EQ(window->Port()->Write("\nQF\r"), 4);
    BusyFlag = true;
    EXPECT_FALSE(window->GetReply());
    EXPECT_FALSE(BusyFlag);
    // The endless answer is cut at the frame limit and contains no CR.
    EXPECT_EQ(RXReply.size(), LinkFrame::MaxFrameLength);
    EXPECT_EQ(RXReply.find('\r'), std::string::npos);

    // The next exchange gets its own answer, so the cut reply left nothing behind.
    ASSERT_TRUE(window->SendCommand("QM", ""));
    ASSERT_TRUE(window->GetReply());
    EXPECT_EQ(RXReply, "M1;");
}

TEST_F(LinkSimTest, WakeUpLogsPowerOnBiteAndOperationsReachTheReceiver)
{
    TSimConfig config{2, 12, true};
    config.powerOnBite = true;
    Connect(config, 12);
    EXPECT_TRUE(window->OpenRemote());
    EXPECT_EQ(CountLines(Log(), "Got power-on BITE message: BITE1,0999;"), 1);

    RXState.FreqHz = 10000000;
    EXPECT_TRUE(window->SetRXFreq());
    EXPECT_EQ(SavedRXState.FreqHz, 10000000);
    EXPECT_EQ(sim->State().freqHz, 10000000);
    window->ReleaseKBLock();
    EXPECT_TRUE(window->CloseRemote());
    EXPECT_EQ(sim->State().remote, 0);
    const TFrames commands = sim->Commands();
    ASSERT_GE(commands.size(), 3u);
    // The last three commands the simulator saw are the frequency, REM1 from releasing the
    // keyboard lock, then REM0.
    EXPECT_EQ(TFrames(commands.end() - 3, commands.end()), (TFrames{"F10000000", "REM1", "REM0"}));
}
