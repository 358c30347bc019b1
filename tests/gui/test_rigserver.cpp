// The rig-control server of the main window: connections, the "NET"
// indicator, the hand-over of received text and the answers on each client's
// own connection, with plain socket clients on loopback.
#include <QAction>
#include <QLineEdit>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <random>

#include "core/rigctl/serverconfig.h"
#include "core/rigctl/uparse.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/rigclient.h"
#include "tests/support/rigserver_fixture.h"
#include "windows/utcp.h"

namespace {

// Fixture for server tests against the plain main window: server config and remote parser are
// reset before the window is built, and the receiver state is fixed at 7 MHz, mode 1 and 2700 Hz
// so that "f" answers "7000000" and "m" answers "USB" then "2700".
class RigServerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ResetServerConfig();
        ResetRemoteParser();
        CreateWindow();
        ASSERT_TRUE(window);
        // The Hamlib log starts off; only tests that check "Recv:"/"Sent:" lines switch it on, so
        // the other tests' logs hold no per-command lines.
        window->MSHOWHAMLIB->setChecked(false);
        // A result of 0 means no free port was found, and the assertion stops SetUp before the
        // server config is given that port.
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        TCPServerPort = port;
        RXState.FreqHz = 7000000;
        RXState.Mode = 1;
        RXState.BWHz = 2700;
    }
    void TearDown() override
    {
        // The short wait lets queued socket events, such as the clients' disconnects, run before
        // the config is reset and the window is torn down.
        if (window)
            window->StopServer();
        QTest::qWait(20);
        ResetServerConfig();
        MainWindowFixture::TearDown();
    }
    // Double-clicking the message list clears it, so each test's Log() checks see only lines
    // written after Start.
    void Start()
    {
        window->MSGDblClick();
        window->StartServer();
        ASSERT_TRUE(window->DE3701Server->isListening());
    }
    // The "NET" indicator is the label Lbnetw; shown means not hidden.
    bool NetShown() const { return !window->Lbnetw->isHidden(); }
    QStringList Log() const { return window->MessageLines(); }

    uint16_t port = 0;
};

TEST_F(RigServerTest, TwoClientsAndTheNetIndicator)
{
    Start();
    EXPECT_FALSE(NetShown());
    TRigTestClient a, b;
    ASSERT_TRUE(a.Connect(port));
    // ClientCount is updated in the event loop when a connection is accepted, so the test polls
    // for it instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 1; }, 2000));
    EXPECT_TRUE(NetShown());
    ASSERT_TRUE(b.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 2; }, 2000));

    // Each is answered on its own connection.
    a.Send("f\n");
    b.Send("m\n");
    // "m" gives two lines, mode then passband, so b reads two; the 50 ms drain on a shows none of
    // b's answers went to a's connection.
    EXPECT_EQ(a.Lines(1), std::vector<std::string>{"7000000"});
    EXPECT_EQ(b.Lines(2), (std::vector<std::string>{"USB", "2700"}));
    EXPECT_EQ(a.Drain(50), "");

    a.socket.disconnectFromHost();
    // One client leaving keeps the indicator on; it goes off only when the count reaches zero.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 1; }, 2000));
    EXPECT_TRUE(NetShown());
    EXPECT_EQ(b.Ask("f"), "7000000");
    b.socket.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 0; }, 2000));
    EXPECT_FALSE(NetShown());
    // A normal leave is no error.
    EXPECT_FALSE(Log().join("\n").contains("Net error occurred"));
}

TEST_F(RigServerTest, EveryLineOfABurstIsAnsweredInOrder)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));

    // Pipelined: each line gets its own answer, in order.
    c.Send("f\nm\n\\chk_vfo\n");
    // Three lines in one send give four answers, because "m" answers with two lines and "\chk_vfo"
    // answers "0".
    EXPECT_EQ(c.Lines(4), (std::vector<std::string>{"7000000", "USB", "2700", "0"}));
    // Carriage returns end lines too; the empty line between CR and LF gets nothing.
    c.Send("f\r\nv\r\n");
    // "f\r\nv\r\n" gives lines "f", "", "v", ""; only the two non-empty ones are answered.
    EXPECT_EQ(c.Lines(2), (std::vector<std::string>{"7000000", "VFOA"}));
    EXPECT_EQ(c.Drain(), "");
    // A line is run when its end has come, not before.
    c.Send("f");
    // An "f" with no line end yet is buffered and gets no answer until the "\n" arrives.
    EXPECT_EQ(c.Drain(), "");
    c.Send("\n");
    EXPECT_EQ(c.Line(), "7000000");
}

TEST_F(RigServerTest, LinesAreCutAt255Characters)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    // 300 characters: what lies beyond the 255th never reaches the parser,
    // and the rest of the line is dropped, not taken as a line of its own.
    c.Send(std::string(254, ' ') + "f" + std::string(45, ' ') + "\n");
    EXPECT_EQ(c.Line(), "7000000");
    // Here the "f" is the 256th character and is cut, leaving a blank line that gets no answer, so
    // the first reply is the one for "v".
    c.Send(std::string(255, ' ') + "f" + std::string(44, ' ') + "\nv\n");
    EXPECT_EQ(c.Line(), "VFOA");
    // The parser sees 255 'x' characters, which is no command ("RPRT -1"); the cut "f" does not
    // come back as a line of its own.
    c.Send(std::string(255, 'x') + "f\nv\n");
    EXPECT_EQ(c.Lines(2), (std::vector<std::string>{"RPRT -1", "VFOA"}));
    window->MSHOWHAMLIB->setChecked(true);
    // "F" plus 254 blanks fill the 255 characters, so the digits never arrive: the log shows
    // set_freq from this client's port, yet it has no argument and the frequency stays 7000000.
    c.Send("F" + std::string(254, ' ') + "7100000" + std::string(38, '0') + "\n");
    EXPECT_EQ(c.Line(), "RPRT -1");   // the frequency was cut off: no argument
    EXPECT_TRUE(Log().contains("Recv: set_freq   from port " + QString::number(c.LocalPort())));
    EXPECT_EQ(RXState.FreqHz, 7000000);

    // A line that never ends holds no more than its first characters: after
    // megabytes of it, its end and the next line still come through.
    window->MSHOWHAMLIB->setChecked(false);
    // 32 chunks of 64 KiB make 2 MiB with no line end; the 1 ms waits let the server read between
    // sends, and the longer 30 s timeout allows for the volume.
    const std::string chunk(64 * 1024, 'f');
    for (int i = 0; i < 32; ++i) {
        c.Send(chunk);
        QTest::qWait(1);
    }
    c.Send("\nv\n");
    // The kept first 255 'f' characters are no command and give "RPRT -1"; after them "v" is
    // answered as usual.
    EXPECT_EQ(c.Lines(2, 30000), (std::vector<std::string>{"RPRT -1", "VFOA"}));
}

TEST_F(RigServerTest, LockModeAnswersItsValueThenTheStatusLine)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    EXPECT_EQ(c.Ask("\\set_lock_mode 3"), "RPRT 0");
    c.Send("\\get_lock_mode\n");
    // Unlike "f", the lock-mode query sends its value and then a status line, and nothing more.
    EXPECT_EQ(c.Lines(2), (std::vector<std::string>{"3", "RPRT 0"}));
    EXPECT_EQ(c.Drain(), "");
}

TEST_F(RigServerTest, HamlibLogShowsSentAnswerWithPort)
{
    Start();
    window->MSHOWHAMLIB->setChecked(true);
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    EXPECT_EQ(c.Ask("f"), "7000000");
    const QString p = QString::number(c.LocalPort());
    EXPECT_TRUE(Log().contains("Recv: get_freq   from port " + p)) << Log().join("\n").toStdString();
    // The sent answer is logged with the Unicode line-feed symbol in place of its newline,
    // followed by the client's own port.
    EXPECT_TRUE(Log().contains(QString::fromUtf8("Sent: 7000000\u240A to port ") + p))
        << Log().join("\n").toStdString();

    window->MSHOWHAMLIB->setChecked(false);
    window->MSGDblClick();
    EXPECT_EQ(c.Ask("f"), "7000000");
    // With logging off and the list just cleared, answering a query adds no line at all.
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(RigServerTest, DumpStateIsFortyLinesWithoutStatusLine)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    c.Send("\\dump_state\n");
    const std::vector<std::string> lines = c.Lines(40);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[3], "00015.000000 29999999.000000 0x2f -1 -1 0x1 0x0");
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[39], "done");
    // dump_state ends with "done" and sends no status line after it.
    EXPECT_EQ(c.Drain(), "");   // no "RPRT" after "done"
}

TEST_F(RigServerTest, QuitAnswersAndClosesTheConnection)
{
    Start();
    TRigTestClient c, other;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(other.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 2; }, 2000));
    // DisplayDirty is cleared first so the check after the quit shows the client's leaving itself
    // asked for a redraw.
    DisplayDirty = false;
    c.Send("q\n");
    EXPECT_EQ(c.Line(), "RPRT 0");
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_TRUE(QTest::qWaitFor([] { return ClientCount == 1; }, 2000));
    EXPECT_TRUE(DisplayDirty);
    EXPECT_TRUE(NetShown());
    // The other connection stays open and is still answered after one client quits.
    EXPECT_EQ(other.Ask("f"), "7000000");
}

TEST_F(RigServerTest, ChangesAreRefusedWhileTheReceiverIsBusy)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    BusyFlag = true;
    // While BusyFlag is set, each setting gets "RPRT -14", including a mode with passband -1 that
    // would keep the filter.
    EXPECT_EQ(c.Ask("F 7100000"), "RPRT -14");
    EXPECT_EQ(c.Ask("L AGC 3"), "RPRT -14");
    EXPECT_EQ(c.Ask("M USB 2700"), "RPRT -14");
    EXPECT_EQ(c.Ask("M USB -1"), "RPRT -14");
    // Queries are still answered from the program's state while busy.
    EXPECT_EQ(c.Ask("f"), "7000000");
    EXPECT_TRUE(BusyFlag);
    // BusyFlag is a global, so it is cleared here rather than left set for later tests.
    BusyFlag = false;
    EXPECT_EQ(RXState.FreqHz, 7000000);
}

TEST_F(RigServerTest, FeaturesTheReceiverLacksAreAnsweredAtOnce)
{
    Start();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(port));
    // Each gets its status line; the query after it shows nothing else came.
    c.Send("n\nU NB 1\nu NB\n\\get_ts\nf\n");
    // Each unsupported command gets only "RPRT -11"; the "f" answer coming fifth proves nothing
    // else was sent between them.
    EXPECT_EQ(c.Lines(5),
              (std::vector<std::string>{"RPRT -11", "RPRT -11", "RPRT -11", "RPRT -11", "7000000"}));
    EXPECT_EQ(c.Drain(), "");
}

TEST_F(RigServerTest, TakenPortIsLoggedAndNothingListens)
{
    QTcpServer squatter;
    // Another socket already holding the port makes listen() fail.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, port));
    window->MSGDblClick();
    window->StartServer();
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_TRUE(Log().contains("DE3701server socket: listen() failed."));

    // An address that is no address of this machine's form fails the same way.
    squatter.close();
    // The host is read at each StartServer, so this name that is no address also fails listen();
    // ResetServerConfig in TearDown restores the host.
    TCPServerHost = "no such host";
    window->MSGDblClick();
    window->StartServer();
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_TRUE(Log().contains("DE3701server socket: listen() failed."));
}

TEST_F(RigServerTest, StopServerDropsEveryClient)
{
    Start();
    TRigTestClient a, b;
    ASSERT_TRUE(a.Connect(port));
    ASSERT_TRUE(b.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 2; }, 2000));
    window->StopServer();
    // The count is checked with no wait: StopServer drops its clients before it returns.
    EXPECT_EQ(ClientCount, 0);
    EXPECT_FALSE(NetShown());
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_TRUE(a.WaitClosed());
    EXPECT_TRUE(b.WaitClosed());
    // After the clients' own close events have run, the count is still 0.
    QTest::qWait(20);
    EXPECT_EQ(ClientCount, 0);

    TRigTestClient late;
    late.socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return late.socket.state() == QAbstractSocket::ConnectedState; }, 300));

    // Listening again after a stop.
    Start();
    TRigTestClient again;
    ASSERT_TRUE(again.Connect(port));
    EXPECT_EQ(again.Ask("f"), "7000000");
}

TEST_F(RigServerTest, HostileClientsDoNotDisturbOthers)
{
    Start();
    TRigTestClient good;
    ASSERT_TRUE(good.Connect(port));
    // The fixed seed makes the random bytes the same on every run.
    std::mt19937 rng(3701);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        TRigTestClient noisy, longLine, quitter;
        ASSERT_TRUE(noisy.Connect(port));
        ASSERT_TRUE(longLine.Connect(port));
        ASSERT_TRUE(quitter.Connect(port));
        std::string junk(4096, '\0');
        for (char &ch : junk)
            ch = static_cast<char>(byte(rng));
        noisy.Send(junk);
        longLine.Send(std::string(200000, 'A') + "\n");
        // A half command followed by an abort must leave nothing behind; BusyFlag is checked false
        // at the end of each round.
        quitter.Send("M USB ");   // half a command, then gone
        quitter.socket.abort();
        EXPECT_EQ(good.Ask("f"), "7000000");
        EXPECT_EQ(good.Ask("\\chk_vfo"), "0");
        noisy.socket.abort();
        longLine.socket.abort();
        QTest::qWait(10);
        EXPECT_FALSE(BusyFlag);
    }
    // The aborted sockets are dropped by the server in its own time, so the count is polled until
    // only the good client is left.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 1; }, 3000));
    EXPECT_TRUE(NetShown());
    EXPECT_EQ(good.Ask("m"), "USB");
    EXPECT_TRUE(window->DE3701Server->isListening());
}

TEST_F(RigServerTest, MenuActionFillsTheAddressDialog)
{
    // The dialog exists before the menu action; the action fills its address field as host, colon,
    // port and shows it.
    TFTCP dialog;
    window->MTCPClick();
    EXPECT_EQ(dialog.EDADDPORT->text(), "127.0.0.1:" + QString::number(port));
    EXPECT_FALSE(dialog.isHidden());
    dialog.hide();

    TCPServerHost = "127.0.0.2";
    TCPServerPort = 4538;
    // Triggering the menu item has the same effect as calling its handler and reads the current
    // host and port again.
    window->MTCP->trigger();
    EXPECT_EQ(dialog.EDADDPORT->text(), "127.0.0.2:4538");
    EXPECT_FALSE(dialog.isHidden());
}

// With the receiver simulator behind the panel and one client connected.
class RigServerReceiverTest : public RigServerReceiverFixture {
protected:
    // If StartServerWith hit a fatal assertion, the client does not try to connect; the caller's
    // later steps then fail on their own checks.
    void StartWith(const TSimState &state = TestState())
    {
        StartServerWith(state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(client.Connect(TCPServerPort));
    }
    TRigTestClient client;
};

TEST_F(RigServerReceiverTest, SetFreqTunesTheReceiver)
{
    StartWith();
    DisplayDirty = false;
    // A frequency with decimals is taken, sent to the receiver as a whole number in Hz, and asks
    // for a redraw.
    EXPECT_EQ(client.Ask("F 7100000.000000"), "RPRT 0");
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"F7100000"});
    EXPECT_EQ(sim->State().freqHz, 7100000);
    EXPECT_TRUE(DisplayDirty);
    EXPECT_EQ(client.Ask("f"), "7100000");
    EXPECT_EQ(client.Ask("\\set_freq 35000000"), "RPRT 0");
    // 35 MHz lies above the receiver's range and ends up clamped to 29999999 Hz.
    EXPECT_EQ(sim->State().freqHz, 29999999);
    EXPECT_FALSE(BusyFlag);
}

TEST_F(RigServerReceiverTest, ACommandInPiecesRunsOnceWhole)
{
    StartWith();
    client.Send("F 71");
    // The 200 ms drain shows that half of a setting is neither run nor answered.
    EXPECT_EQ(client.Drain(200), "");
    client.Send("00000\n");
    EXPECT_EQ(client.Line(), "RPRT 0");
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"F7100000"});
    EXPECT_EQ(client.Drain(), "");

    // Settings and queries in one burst: each runs in turn and is answered.
    sim->ClearLog();
    client.Send("F 7200000\nf\nM LSB 3000\nm\n");
    const std::vector<std::string> answers = client.Lines(5);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], "RPRT 0");
    EXPECT_EQ(answers[1], "7200000");
    EXPECT_EQ(answers[2], "RPRT 0");
    EXPECT_EQ(answers[3], "LSB");
    // The mode key is sent before its filter, in the order the commands came.
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"F7200000", "M2", "B2,02"}));
    EXPECT_FALSE(BusyFlag);
}

TEST_F(RigServerReceiverTest, SetFreqToASilentReceiverIsAnError)
{
    StartWith();
    sim->SetFault(TSimFault::Silence);
    EXPECT_EQ(client.Ask("F 7100000"), "RPRT -8");
    EXPECT_EQ(client.Ask("f"), "7000000");
    EXPECT_FALSE(BusyFlag);
    sim->SetFault(TSimFault::None);
    EXPECT_EQ(client.Ask("F 7100000"), "RPRT 0");
}

TEST_F(RigServerReceiverTest, SetModePressesTheKeyThenChoosesTheFilter)
{
    StartWith();
    struct Case {
        const char *command;
        std::vector<std::string> settings;
        int32_t mode;
    } cases[] = {
        {"M LSB 3000", {"M2", "B2,02"}, 2},
        {"M USB 2700", {"M1", "B1,01"}, 1},   // no such width: the first filter of the list
        {"M AM 12000", {"M3", "B3,04"}, 3},
        {"M ISBU 1000", {"M7", "B3,01"}, 7},
        {"M ISBU 1000", {"M8", "B3,01"}, 8},   // the ISB key toggles
        {"M WFM 6000", {"B3,03"}, 8},          // no key; the current mode's list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        sim->ClearLog();
        EXPECT_EQ(client.Ask(c.command), "RPRT 0");
        EXPECT_EQ(SettingCommands(*sim), c.settings);
        EXPECT_EQ(RXState.Mode, c.mode);
        EXPECT_EQ(sim->State().mode, c.mode);
        EXPECT_FALSE(BusyFlag);
    }
    // The new width shows from the next status read.
    window->GetStatus();
    client.Send("m\n");
    EXPECT_EQ(client.Lines(2), (std::vector<std::string>{"DSB", "6000"}));
}

TEST_F(RigServerReceiverTest, WordsPaddedWithBlanksAndTabsAreTaken)
{
    StartWith();
    // Numbers padded by printf, tabs between words, as trackers and loggers send them.
    struct Case {
        const char *line;
        std::vector<std::string> settings;
    } cases[] = {
        {"F  14076000\n", {"F14076000"}}, {"F   7100000\n", {"F7100000"}},
        {"F\t7200000\n", {"F7200000"}},   {"  F \t 7300000  \r\n", {"F7300000"}},
        {"L  AGC 5\n", {"AGC0,1"}},       {"M  LSB\t\t3000\n", {"M2", "B2,02"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        sim->ClearLog();
        client.Send(c.line);
        EXPECT_EQ(client.Line(), "RPRT 0");
        // Blanks and tabs around and between the words do not change the command that reaches the
        // receiver.
        EXPECT_EQ(SettingCommands(*sim), c.settings);
    }
    EXPECT_EQ(sim->State().freqHz, 7300000);
    EXPECT_EQ(client.Ask("f"), "7300000");
    EXPECT_EQ(client.Ask("l  AGC"), "5");
    EXPECT_FALSE(BusyFlag);
}

TEST_F(RigServerReceiverTest, SetModeWithPassbandMinusOneKeepsTheFilter)
{
    StartWith();
    EXPECT_EQ(client.Ask("M USB 3000"), "RPRT 0");
    // USB with 3000 Hz picks filter 2 of type 1, the starting point for the passband -1 cases.
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"M1", "B1,02"}));

    // As digital-mode programs send it on every band change: the mode, and the chosen filter stays.
    struct Case {
        const char *command;
        std::vector<std::string> settings;
        int32_t mode, bwType, bwNumber;   // the receiver's afterwards
    } cases[] = {
        {"M USB -1", {"M1"}, 1, 1, 2},
        {"M PKTUSB -1", {}, 1, 1, 2},
        {"\\set_mode USB -1", {"M1"}, 1, 1, 2},
        {"M USB 0", {"M1", "B1,01"}, 1, 1, 1},   // "normal" width: the first filter, as before
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        sim->ClearLog();
        EXPECT_EQ(client.Ask(c.command), "RPRT 0");
        EXPECT_EQ(SettingCommands(*sim), c.settings);
        EXPECT_EQ(sim->State().mode, c.mode);
        EXPECT_EQ(sim->State().bwType, c.bwType);
        EXPECT_EQ(sim->State().bwNumber, c.bwNumber);
        EXPECT_FALSE(BusyFlag);
    }
    EXPECT_EQ(client.Ask("M USB 3000"), "RPRT 0");
    EXPECT_EQ(client.Ask("M USB -1"), "RPRT 0");
    window->GetStatus();
    client.Send("m\n");
    // After a status read the kept filter is still reported as 3000.
    EXPECT_EQ(client.Lines(2), (std::vector<std::string>{"USB", "3000"}));
}

TEST_F(RigServerReceiverTest, AgcIsSetAndReadBack)
{
    StartWith();
    EXPECT_EQ(client.Ask("l AGC"), "3");   // LONG
    EXPECT_EQ(client.Ask("L AGC 5"), "RPRT 0");
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"AGC0,1"});
    EXPECT_EQ(client.Ask("l AGC"), "5");
    EXPECT_EQ(client.Ask("L AGC 0"), "RPRT 0");
    EXPECT_EQ(client.Ask("l AGC"), "0");   // manual gain
    sim->ClearLog();
    for (const char *refused : {"L AGC 4", "L AGC 6", "L AGC slow", "L RF 3"})
        EXPECT_EQ(client.Ask(refused), "RPRT -1") << refused;
    EXPECT_TRUE(SettingCommands(*sim).empty());
    EXPECT_FALSE(BusyFlag);

    // The panel keys still work after the refusals.
    window->BUSBClick();
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"M1"});
}

TEST_F(RigServerReceiverTest, AgcWithoutProtocolValueAnswersNothing)
{
    TSimState s = TestState();
    // AGC value 3 has no protocol value, so "l AGC" sends no reply at all, while the connection
    // stays usable for "f".
    s.agcTime = 3;   // LK11d
    StartWith(s);
    client.Send("l AGC\n");
    EXPECT_EQ(client.Drain(), "");
    EXPECT_EQ(client.Ask("f"), "7000000");
}

TEST_F(RigServerReceiverTest, StrengthAfterAFailedLevelReadIsMinus40)
{
    StartWith();
    RXState.MeterMode = true;
    window->GetLevel();
    // 255 marks a failed level read, so a good read must give any other value.
    EXPECT_NE(RXState.RFLevel, 255);
    EXPECT_EQ(client.Ask("l STRENGTH"),
              std::to_string(std::lrint(TDE3701::InterpolateRFLevel(RXState.RFLevel) - 40.0)));
    sim->SetFault(TSimFault::Silence);
    window->GetLevel();
    // The silence lasts only for the GetLevel call; the strength query itself is answered from the
    // stored failed level, which gives "-40".
    sim->SetFault(TSimFault::None);
    EXPECT_EQ(RXState.RFLevel, 255);
    EXPECT_EQ(client.Ask("l STRENGTH"), "-40");
}

}   // namespace
