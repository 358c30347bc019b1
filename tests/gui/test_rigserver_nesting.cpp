// The rig-control server when event handlers nest: clients that leave while
// their command is being handled, and commands arriving while the program is
// in the middle of a receiver exchange or a power sequence. Every log line
// and display update processes pending events, so these paths run for real
// through the event loop, with real sockets and the receiver simulator.
#include <QAction>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/event_probe.h"
#include "tests/support/rigserver_fixture.h"

namespace {

class RigServerNestingTest : public RigServerReceiverFixture {
protected:
    void StartWith(const TSimState &state = TestState())
    {
        StartServerWith(state);
        if (HasFatalFailure())
            return;
        QObject::connect(window->DE3701Server, &QTcpServer::newConnection, window.get(),
                         [this] { ++accepted; });
    }
    // Waits until `count` connections have come and gone again.
    bool AllCameAndWent(int count)
    {
        return QTest::qWaitFor([&] { return accepted >= count && ClientCount == 0; }, 10000);
    }
    // Switched on through the power switch's own sequence, the simulator behind it.
    void PowerOnWithSim()
    {
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        window->show();
        sim = std::make_unique<TReceiverSimulator>(TSimConfig{});
        sim->SetState(TestState());
        ASSERT_TRUE(sim->Start());
        CommParms.PortName = sim->SlavePath();
        CommParms.Speed = 9600;
        CommParms.NumRX = 1;
        CommParms.RXAddr[1] = 1;
        CurrentRXNumber = 1;
        RXAddress = 1;
        window->MLOCKRX->setChecked(false);
        window->MSmeter->setChecked(true);
        window->MCONTBITE->setChecked(false);
        TCPServerPort = FreeLoopbackPort();
        window->SaveConfig();   // power-on reads the configuration again
        window->PowerOn();
        ASSERT_EQ(PanelState, Panel::Normal) << window->MessageLines().join(" | ").toStdString();
        ASSERT_TRUE(window->DE3701Server->isListening());
    }
    int accepted = 0;
};

// A client on a thread of its own that tunes every few milliseconds, whatever
// the program is doing, and counts the answers it gets.
class TTuningClient {
public:
    explicit TTuningClient(uint16_t port)
    {
        worker = std::thread([this, port] { Run(port); });
    }
    ~TTuningClient()
    {
        stop = true;
        worker.join();
    }
    TTuningClient(const TTuningClient &) = delete;
    TTuningClient &operator=(const TTuningClient &) = delete;
    long Answers() const { return answers; }
    bool Closed() const { return closed; }
    uint16_t LocalPort() const { return localPort; }

private:
    void Run(uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            closed = true;
            if (fd >= 0)
                ::close(fd);
            return;
        }
        socklen_t length = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
            localPort = ntohs(a.sin_port);
        long n = 0;
        while (!stop && !closed) {
            const std::string command = "F " + std::to_string(7000000 + 10 * (++n % 100)) + "\n";
            if (::send(fd, command.data(), command.size(), MSG_NOSIGNAL) < 0)
                closed = true;
            char buf[512];
            ssize_t got;
            while ((got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
                for (ssize_t i = 0; i < got; ++i)
                    answers += buf[i] == '\n';
            if (got == 0)
                closed = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
    }
    std::thread worker;
    std::atomic<bool> stop{false}, closed{false};
    std::atomic<long> answers{0};
    std::atomic<uint16_t> localPort{0};
};

// Sends and closes at once, before any answer can come.
void SendAndLeave(uint16_t port, const std::string &text)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write(text.data(), static_cast<qint64>(text.size()));
    ASSERT_TRUE(s.waitForBytesWritten(5000));
    s.abort();
}

TEST_F(RigServerNestingTest, ClientLeavingWhileItsCommandRunsIsHarmless)
{
    StartWith();
    // Refused, answered, multi-line and receiver-touching commands, with what
    // each sends to the receiver: a command that came before the close is
    // still carried out.
    const struct {
        const char *text;
        const char *sent;
    } commands[] = {
        {"U NB 1\n", nullptr},
        {"f\n", nullptr},
        {"\\dump_state\n", nullptr},
        {"M LSB 0\n", "B2,01"},
        {"F 7100000\n", "F7100000"},
        {"L AGC 3\n", "AGC0,2"},
        {"q\n", nullptr},
    };
    int connections = 0;
    for (const bool hamlibLog : {false, true}) {
        for (const bool rxLog : {false, true}) {
            window->MSHOWHAMLIB->setChecked(hamlibLog);
            window->MSHOWC->setChecked(rxLog);
            for (const auto &command : commands) {
                SCOPED_TRACE(std::string(command.text) + (hamlibLog ? " hamlib log" : "") +
                             (rxLog ? " rx log" : ""));
                sim->ClearLog();
                SendAndLeave(TCPServerPort, command.text);
                ++connections;
                ASSERT_TRUE(AllCameAndWent(connections));
                if (command.sent) {
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] {
                            const std::vector<std::string> s = SettingCommands(*sim);
                            return std::find(s.begin(), s.end(), command.sent) != s.end();
                        },
                        10000));
                }
                QTest::qWait(30);   // deferred clean-up
                EXPECT_FALSE(BusyFlag);
            }
        }
    }
    // The server still serves, and the receiver still answers.
    TRigTestClient after;
    ASSERT_TRUE(after.Connect(TCPServerPort));
    EXPECT_EQ(after.Ask("F 7200000"), "RPRT 0");
    EXPECT_EQ(after.Ask("f"), "7200000");
}

TEST_F(RigServerNestingTest, ManyClientsLeavingTogetherWhileCommandsRun)
{
    StartWith();
    window->MSHOWHAMLIB->setChecked(true);
    window->MSHOWC->setChecked(true);
    // Several connections at once, each leaving right after its command.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    const char *commands[] = {"M LSB 0\n", "f\n", "F 7100000\n", "\\dump_state\n", "L AGC 5\n", "m\n"};
    for (int round = 0; round < 3; ++round) {
        for (const char *command : commands) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, TCPServerPort);
            ASSERT_TRUE(s->waitForConnected(5000));
            s->write(command);
            s->flush();
            clients.push_back(std::move(s));
        }
        QTest::qWait(5);
        for (auto &s : clients)
            s->abort();
        clients.clear();
    }
    ASSERT_TRUE(AllCameAndWent(18));
    QTest::qWait(30);
    EXPECT_FALSE(BusyFlag);
    TRigTestClient after;
    ASSERT_TRUE(after.Connect(TCPServerPort));
    EXPECT_EQ(after.Ask("f"), std::to_string(RXState.FreqHz));
}

TEST_F(RigServerNestingTest, PowerOffSendsOnlyItsOwnCommandsWhileAClientTunes)
{
    PowerOnWithSim();
    // Every link and rig-control message is logged: each log line pumps events.
    window->MSHOWC->setChecked(true);
    window->MSHOWHAMLIB->setChecked(true);
    TTuningClient tuner(TCPServerPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tuner.Answers() >= 20; }, 20000)) << "the client is not served";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SettingCommands(*sim).empty(); },
                                5000));   // its commands reach the receiver

    sim->ClearLog();
    // Held in its first log line until a line of the client waits for its turn.
    TEventHold hold([] { return Activities().Running(TActivity::PowerSequence); }, [] {},
                    [&] { return LineWaits(tuner.LocalPort()); });
    const auto t0 = std::chrono::steady_clock::now();
    window->PowerOff();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    ASSERT_TRUE(hold.Held()) << "the power-off let no events run";
    EXPECT_TRUE(hold.Done()) << "no line of the client came during the power-off";
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"REM1", "REM0"}));
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_EQ(window->Port(), nullptr);
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tuner.Closed(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(sim->Commands(),
              (std::vector<std::string>{"REM1", "REM0"}));   // nothing after the close either
}

TEST_F(RigServerNestingTest, RequestsWaitWhileAnExchangeRuns)
{
    StartWith();
    window->MSHOWC->setChecked(true);   // the exchange logs its frames: events run inside it
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(TCPServerPort));
    // The client's request comes while the panel's exchange is running, which
    // is held in one of its log lines until the server has the request waiting.
    TEventHold hold(
        ReceiverOperationRunning, [&] { c.Send("F 7100000\nf\n"); },
        [&] { return LineWaits(c.LocalPort()); });
    ASSERT_TRUE(window->Exchange("QALL", "", {.Parse = true}));
    ASSERT_TRUE(hold.Held()) << "the exchange let no events run";
    EXPECT_TRUE(hold.Done()) << "the request did not come during the exchange";
    EXPECT_EQ(sim->Commands(), std::vector<std::string>{"QALL"});   // nothing ran inside it
    // It runs once the exchange has returned, answered in order.
    EXPECT_EQ(c.Lines(2), (std::vector<std::string>{"RPRT 0", "7100000"}));
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"QALL", "F7100000"}));
}

TEST_F(RigServerNestingTest, CommandsOfDifferentClientsRunOneAfterTheOther)
{
    StartWith();
    window->MSHOWHAMLIB->setChecked(true);   // every answer line is logged: each pumps events
    TRigTestClient a, b;
    ASSERT_TRUE(a.Connect(TCPServerPort));
    ASSERT_TRUE(b.Connect(TCPServerPort));
    // The second client asks while the first one's answer is being sent, and
    // the first one's command goes on once the server holds the request.
    bool asked = false, waited = false;
    QObject::connect(window->MSG->document(), &QTextDocument::contentsChanged, window.get(), [&] {
        const QStringList lines = window->MessageLines();
        if (!asked && !lines.isEmpty() && lines.last().startsWith("Sent: ")) {
            asked = true;
            b.Send("f\n");
            waited = QTest::qWaitFor([&] { return LineWaits(b.LocalPort()); }, 20000);
        }
    });
    a.Send("\\dump_state\n");
    EXPECT_EQ(a.Lines(40).size(), 40u);
    EXPECT_EQ(b.Line(), "7000000");
    ASSERT_TRUE(asked);
    EXPECT_TRUE(waited) << "the request did not come during the first client's command";
    const QStringList log = window->MessageLines();
    const QString aPort = QString::number(a.LocalPort()), bPort = QString::number(b.LocalPort());
    const qsizetype lastOfA = log.lastIndexOf(QString::fromUtf8("Sent: done\u240A to port ") + aPort);
    const qsizetype firstOfB = log.indexOf("Recv: get_freq   from port " + bPort);
    ASSERT_GE(lastOfA, 0) << log.join("\n").toStdString();
    ASSERT_GE(firstOfB, 0) << log.join("\n").toStdString();
    EXPECT_GT(firstOfB, lastOfA) << "the second client's command ran inside the first one's";
}

}   // namespace
