// Full status read, level read and reply parsing in the main window: against a
// scripted receiver behind the fake port (exact replies, instant time-outs) and
// against the receiver simulator on a pseudo-terminal.
#include <QAction>
#include <deque>
#include <gtest/gtest.h>
#include <map>

#include "tests/support/fakeport.h"
#include "tests/support/receiver_fixture.h"

namespace {

// Wraps a payload in the receiver's framing of a leading line feed and a trailing carriage return,
// so Msg("SQU1;") gives "\nSQU1;\r" and Msg("") gives the two-byte empty message "\n\r".
std::string Msg(const std::string &payload) { return "\n" + payload + "\r"; }

// Every command frame gets an empty acknowledgement; the poll after it gets the
// raw bytes scripted for that command (one message, several, or none).
struct TScriptedStatusReceiver {
    // Each queue entry is the whole raw answer to one poll, so one entry can hold several framed
    // messages, an empty one, or an unterminated one; unscripted commands get an empty queue.
    std::map<std::string, std::deque<std::string>> answers;   // command -> raw answers to its polls
    std::vector<std::string> commands;
    std::string last;
    bool pollNext = false;

    void Reply(const std::string &cmd, const std::string &payload) { answers[cmd].push_back(Msg(payload)); }

    // The window writes a command frame and then polls with an empty message. A poll only counts
    // right after a command; a second "\n\r" in a row falls through and is recorded as an empty
    // command.
    std::string Answer(const std::string &written)
    {
        if (pollNext && written == "\n\r") {
            pollNext = false;
            // operator[] creates an empty queue for a command that was never scripted, so its poll
            // gets an empty message instead of failing.
            auto &q = answers[last];
            if (q.empty())
                return Msg("");
            std::string raw = q.front();
            q.pop_front();
            return raw;
        }
        // Strips the framing bytes, so "\nQALL\r" is recorded as "QALL"; a frame shorter than two
        // bytes becomes an empty command.
        last = written.size() >= 2 ? written.substr(1, written.size() - 2) : std::string();
        // With CRC on, the last three payload characters are the checksum and are dropped so tests
        // compare bare command names; payloads of three characters or fewer are kept whole.
        if (CommParms.CRCEnabled && last.size() > 3)
            last.resize(last.size() - 3);
        commands.push_back(last);
        pollNext = true;
        return Msg("");
    }
};

// Gives each test a created main window whose port is opened on the fake line and answered by rx,
// with a fake clock installed so waits for replies end at once.
class StatusFakePortTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        // The port factory and the fake line must be in place before OpenPort at the end of SetUp,
        // or opening would not reach the fake port.
        portGuard = std::make_unique<TPortFactoryGuard>(&MakeFakePort);
        FakeLine = std::make_shared<TFakeLine>();
        FakeLine->modemLines = false;
        FakeLine->respond = [this](const std::string &w) { return rx.Answer(w); };
        clockGuard = std::make_unique<TClockGuard>(&clock);
        // Resets the comm parameters so that CRC or protocol settings from another test do not
        // carry over; only the port name and speed are set.
        CommParms = {};
        CommParms.PortName = "/dev/fake0";
        CommParms.Speed = 9600;
        window->MSHOWC->setChecked(false);
        window->MSmeter->setChecked(false);
        ASSERT_TRUE(window->OpenPort());
        PanelState = Panel::Normal;
        // Drops whatever was written while the port opened, so each test sees only its own
        // queries.
        rx.commands.clear();
    }
    void TearDown() override
    {
        // The port is closed while the fake line still exists, then the guards are released in the
        // reverse order of SetUp.
        window->ClosePort(false);
        clockGuard.reset();
        portGuard.reset();
        FakeLine.reset();
        MainWindowFixture::TearDown();
    }

    TScriptedStatusReceiver rx;
    TFakeClock clock;
    std::unique_ptr<TClockGuard> clockGuard;
    std::unique_ptr<TPortFactoryGuard> portGuard;
};

TEST_F(StatusFakePortTest, FullStatusReadsFourQueriesParsesAndRedraws)
{
    // One QALL message carries several semicolon-separated fields; BFO "-1.50" ends as -1500 Hz,
    // the value times 1000.
    rx.Reply("QALL", "F7000000;M3;AGC0,2;BFO-1.50;FAULT1;");
    rx.Reply("QSQU", "SQU1;");
    rx.Reply("QCHAN", "CHAN42;");
    rx.Reply("QRFAMP", "RFAMP2;");
    window->GetStatus();
    EXPECT_EQ(rx.commands, (std::vector<std::string>{"QALL", "QSQU", "QCHAN", "QRFAMP"}));
    EXPECT_EQ(RXState.FreqHz, 7000000);
    EXPECT_EQ(RXState.Mode, 3);
    EXPECT_EQ(RXState.AGCTime, 2);
    EXPECT_EQ(RXState.BFOHz, -1500);
    EXPECT_TRUE(RXState.SquelchOn);
    EXPECT_EQ(CurChannel, 42);
    EXPECT_EQ(RXState.RFAmp, 2);
    EXPECT_TRUE(FaultFlag);
    EXPECT_FALSE(window->LBFAULT->isHidden()) << "panel redrawn";
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusFakePortTest, ChannelQuerySkippedDuringChannelSelection)
{
    // In either channel-selection state the QCHAN query is left out and the other three still go
    // out in order.
    for (int32_t state : {Panel::ChanRecall, Panel::ChanStore}) {
        PanelState = state;
        rx.commands.clear();
        window->GetStatus();
        EXPECT_EQ(rx.commands, (std::vector<std::string>{"QALL", "QSQU", "QRFAMP"})) << state;
    }
}

TEST_F(StatusFakePortTest, NoRedrawWhileTheReceiverShowsChannels)
{
    window->LBFAULT->hide();
    // With DltaActive set the reply is still parsed, as FaultFlag shows, but the hidden fault
    // label staying hidden shows the panel was not redrawn.
    DltaActive = true;
    rx.Reply("QALL", "FAULT1;");
    window->GetStatus();
    EXPECT_TRUE(FaultFlag);
    EXPECT_TRUE(window->LBFAULT->isHidden());
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusFakePortTest, EachFailedQueryIsLoggedAndTheNextGoesOn)
{
    rx.Reply("QALL", "XYZ;F7100000;");         // parsed, but with an unknown field
    rx.answers["QSQU"].push_back("\nSQU1;");   // no CR: the reply never completes
    rx.Reply("QCHAN", "CHANxx;");              // a value that does not convert
    rx.Reply("QRFAMP", "RFAMP1;");
    window->GetStatus();
    EXPECT_EQ(rx.commands, (std::vector<std::string>{"QALL", "QSQU", "QCHAN", "QRFAMP"}));
    const QStringList lines = window->MessageLines();
    EXPECT_TRUE(lines.contains("Command not found: XYZ"));
    // One failure comes from the unknown field XYZ and one from the unconvertible CHANxx; the
    // unterminated SQU reply logs "Reply not received." instead, and the sequence goes on to
    // QRFAMP.
    EXPECT_EQ(lines.count("ParseStatus failed."), 2);
    EXPECT_TRUE(lines.contains("Reply not received."));
    EXPECT_TRUE(lines.contains("Invalid value in reply field: CHANxx"));
    // A field after an unknown one is still applied: F7100000 follows XYZ in the same message.
    EXPECT_EQ(RXState.FreqHz, 7100000);
    EXPECT_FALSE(RXState.SquelchOn);
    EXPECT_EQ(CurChannel, 1);
    EXPECT_EQ(RXState.RFAmp, 1);
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusFakePortTest, FullStatusWithSilentReceiverLogsCommandFailed)
{
    // With no responder nothing answers, so each of the four queries logs "Command failed." and
    // BusyFlag is still cleared at the end.
    FakeLine->respond = nullptr;
    window->GetStatus();
    EXPECT_EQ(window->MessageLines().count("Command failed."), 4);
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusFakePortTest, IdentityFieldFillsModelAndIdentificationLabels)
{
    // The ID field holds three quoted strings: model, description and serial. A long description
    // is cut to its first 31 characters plus "...", and the tooltip gets the full text with " SN "
    // and the first four serial characters.
    RXReply = "ID\"DE3701\",\"HF COMMUNICATIONS RECEIVER 10K-30MHZ\",\"12345678\";";
    EXPECT_TRUE(window->ParseStatus());
    EXPECT_EQ(window->LBRAXXXX->text(), "DE3701");
    EXPECT_EQ(window->LBHFREC->text(), "HF COMMUNICATIONS RECEIVER 10K-...");
    EXPECT_EQ(window->LBHFREC->toolTip(), "HF COMMUNICATIONS RECEIVER 10K-30MHZ SN 1234");
    // A short description is shown whole with its serial and leaves the tooltip empty.
    RXReply = "ID\"X1\",\"SHORT\",\"9876\";";
    EXPECT_TRUE(window->ParseStatus());
    EXPECT_EQ(window->LBRAXXXX->text(), "X1");
    EXPECT_EQ(window->LBHFREC->text(), "SHORT SN 9876");
    EXPECT_EQ(window->LBHFREC->toolTip(), "");
}

TEST_F(StatusFakePortTest, ParseStatusLogsThroughTheMessagePane)
{
    // An ERR field names the refused command and the reason and makes ParseStatus return false; a
    // BCON field is only logged. An empty reply parses as success.
    RXReply = "ERR2,\"QBITE\",\"busy\";BCON1;";
    EXPECT_FALSE(window->ParseStatus());
    EXPECT_TRUE(Logged("Command 'QBITE' not executed: busy"));
    EXPECT_TRUE(Logged("NOT GOOD: Got BCON message in ParseStatus"));
    RXReply.clear();
    EXPECT_TRUE(window->ParseStatus());
}

TEST_F(StatusFakePortTest, LevelReadPicksTheMeterQuery)
{
    struct Case {
        bool meterRF;
        const char *query, *payload;
        int32_t rf, af;
    };
    // The rows share state: each expected pair includes the level left by earlier rows, so rf
    // stays 123 while only AFL is read.
    const Case cases[] = {
        {true, "QRFL", "RFL123;", 123, 0},
        {false, "QAFL", "AFL045;", 123, 45},
        {true, "QRFL", "AFL200;", 123, 45},   // not the asked keyword: nothing changes, no failure
        {true, "QRFL", "RFL7", 7, 45},        // no ";": the digits run to the end
    };
    for (const Case &c : cases) {
        RXState.MeterMode = c.meterRF;
        rx.commands.clear();
        rx.Reply(c.query, c.payload);
        window->GetLevel();
        EXPECT_EQ(rx.commands, std::vector<std::string>{c.query}) << c.payload;
        EXPECT_EQ(RXState.RFLevel, c.rf) << c.payload;
        EXPECT_EQ(RXState.AFLevel, c.af) << c.payload;
        EXPECT_FALSE(BusyFlag);
    }
    // LevelStr holds the digits of the last level read, "7" from the last row.
    EXPECT_EQ(window->LevelStr, "7");
    EXPECT_FALSE(Logged("Command failed."));
}

TEST_F(StatusFakePortTest, LevelReadDoesNothingWhileBusy)
{
    BusyFlag = true;
    RXState.RFLevel = 17;
    window->GetLevel();
    EXPECT_TRUE(FakeLine->Written().empty());
    EXPECT_TRUE(BusyFlag);
    EXPECT_EQ(RXState.RFLevel, 17);
}

TEST_F(StatusFakePortTest, LevelReadSkipsEmptyRepliesButNotForEver)
{
    RXState.MeterMode = true;
    // A single poll answer holds two empty messages before the real one; GetLevel skips the empty
    // ones and takes the level.
    rx.answers["QRFL"].push_back(Msg("") + Msg("") + Msg("RFL099;"));
    window->GetLevel();
    EXPECT_EQ(RXState.RFLevel, 99);

    // A receiver that keeps answering empty messages: the read gives up, the level stays.
    std::string endless;
    for (int i = 0; i < 200; ++i)
        endless += Msg("");
    // Two hundred empty messages come before the level, more than the read is willing to skip.
    rx.answers["QRFL"].push_back(endless + Msg("RFL010;"));
    window->GetLevel();
    EXPECT_EQ(RXState.RFLevel, 99);
    EXPECT_GT(FakeLine->input.size(), 150u) << "stopped reading long before the end";
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusFakePortTest, LevelReadFailures)
{
    RXState.MeterMode = true;
    RXState.RFLevel = RXState.AFLevel = 50;

    // A reply that failed its CRC check carries no level.
    CommParms.CRCEnabled = true;
    // The three characters after the payload do not match its CRC, so the reply is rejected before
    // any level is read.
    rx.answers["QRFL"].push_back(Msg("RFL100!!!"));
    window->GetLevel();
    EXPECT_EQ(rx.commands.back(), "QRFL");
    EXPECT_TRUE(window->MessageLines().last().startsWith("CRC error"));
    EXPECT_EQ(RXState.RFLevel, 50);
    CommParms.CRCEnabled = false;

    // Digits that do not convert: logged, level kept.
    rx.Reply("QRFL", "RFL1x3;");
    window->GetLevel();
    EXPECT_EQ(RXState.RFLevel, 50);
    EXPECT_TRUE(Logged("Invalid value in reply field: RFL1x3;"));

    // The query cannot be sent: both levels 255.
    FakeLine->respond = nullptr;
    // Preset so the test can see that a failed send empties it.
    window->LevelStr = "050";
    window->GetLevel();
    EXPECT_TRUE(Logged("Command failed."));
    EXPECT_EQ(RXState.RFLevel, 255);
    EXPECT_EQ(RXState.AFLevel, 255);
    EXPECT_EQ(window->LevelStr, "");
    EXPECT_FALSE(BusyFlag);
}

// ---- Against the simulator

class StatusSimTest : public ReceiverFixture {};

TEST_F(StatusSimTest, FullStatusTakesTheReceiversSettings)
{
    TSimState s = TestState();
    s.freqHz = 14250000;
    s.mode = 2;
    s.bwType = 2;
    s.bwNumber = 3;
    s.agcMode = 2;
    s.agcTime = 4;
    s.bfoHz = -2010;
    s.squelchOn = true;
    s.channel = 7;
    s.rfAmp = 1;
    s.ifGain = 200;
    s.corLevel = 33;
    StartReceiver(s);
    // These values are in RXState straight after StartReceiver, before the explicit GetStatus
    // below.
    EXPECT_EQ(RXState.FreqHz, 14250000);
    EXPECT_EQ(RXState.Mode, 2);
    EXPECT_EQ(RXState.BWType, 2);
    EXPECT_EQ(RXState.BWNumber, 3);
    EXPECT_EQ(RXState.BWHz, 6000);
    EXPECT_EQ(RXState.AGCMode, 2);
    EXPECT_EQ(RXState.AGCTime, 4);
    EXPECT_EQ(RXState.BFOHz, -2010);
    EXPECT_TRUE(RXState.SquelchOn);
    EXPECT_EQ(CurChannel, 7);
    EXPECT_EQ(RXState.RFAmp, 1);
    EXPECT_EQ(RXState.IFGain, 200);
    EXPECT_EQ(RXState.CORLevel, 33);
    EXPECT_FALSE(Logged("ParseStatus failed."));

    window->GetStatus();
    EXPECT_EQ(sim->Commands(), WithStatus({}));
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StatusSimTest, LevelReadFromTheReceiver)
{
    TSimState s = TestState();
    s.rfLevel = 98;
    s.afLevel = 241;
    StartReceiver(s);
    RXState.MeterMode = true;
    window->GetLevel();
    EXPECT_EQ(RXState.RFLevel, 98);
    RXState.MeterMode = false;
    window->GetLevel();
    EXPECT_EQ(RXState.AFLevel, 241);
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"QRFL", "QAFL"}));
    EXPECT_EQ(window->LevelStr, "241");
}

TEST_F(StatusSimTest, IdentityAndFilterListFromTheReceiver)
{
    StartReceiver();
    // Each query is sent, its reply read and parsed in turn, filling the identity globals and the
    // bandwidth table.
    for (const char *query : {"QID", "QSN", "QSW", "QLINK", "QBWL"}) {
        ASSERT_TRUE(window->SendCommand(query, ""));
        ASSERT_TRUE(window->GetReply());
        EXPECT_TRUE(window->ParseStatus()) << query;
    }
    const TSimState s = TestState();
    EXPECT_EQ(RXModel, s.id);
    // RXIdent uses the same description, " SN ", first-four-serial-characters format as the
    // identification label.
    EXPECT_EQ(RXIdent, s.ident + " SN " + s.serial.substr(0, 4));
    EXPECT_EQ(RXSerial, s.serial);
    EXPECT_EQ(RXFirmware, s.swMain + "/" + s.swDsp);
    EXPECT_EQ(LinkParams, s.link);
    for (std::size_t i = 0; i < s.filters.size(); ++i) {
        EXPECT_EQ(BWTable[i].BWType, s.filters[i].type) << i;
        EXPECT_EQ(BWTable[i].BWNumber, s.filters[i].number) << i;
    }
    // The table is ended by an entry with BWType -1 straight after the last filter from the
    // receiver.
    EXPECT_EQ(BWTable[s.filters.size()].BWType, -1);
}

}   // namespace
