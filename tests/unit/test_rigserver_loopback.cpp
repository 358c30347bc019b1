// The rig-control server on its own, with no window: real clients over
// loopback and the rest of the program played by a double, whose operations
// can pump events the way the program's logging and exchanges do.
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/program/activities.h"
#include "core/program/globals.h"
#include "core/rigctl/uparse.h"
#include "rigserver/rigconnection.h"
#include "rigserver/rigserver.h"
#include "tests/support/rigclient.h"

namespace {

constexpr int WaitMs = 10000;

class TServerHostDouble : public IRigServerHost, public IRigHost {
public:
    // The program's own receiver operation (an exchange, a power sequence):
    // set true, the double holds the activity until set false.
    class TOperation {
    public:
        TOperation &operator=(bool on)
        {
            if (!on)
                scope.reset();
            else if (!scope)
                scope.emplace(TActivity::Exchange);
            return *this;
        }

    private:
        std::optional<TActivityScope> scope;
    } operationRunning;
    bool showCommands = false;
    // Runs once, inside the next tuning or the next command logged: a
    // command half-way through, pumping events.
    std::function<void()> insideCommand;

    std::vector<int32_t> tuned;
    std::vector<bool> tunedAsOperation;
    std::vector<std::string> log;
    QList<QPointer<TRigConnection>> clients;   // in the order accepted
    int gone = 0;
    QStringList errors;

    IRigHost &CommandHost() override { return *this; }
    void ClientAccepted(TRigConnection &client) override { clients.append(&client); }
    void ClientGone(TRigConnection &) override { ++gone; }
    void ServerError(const QString &text, TRigConnection *) override { errors.append(text); }

    bool ShowHamlibCommands() const override { return showCommands; }
    void LogMessage(const std::string &text) override
    {
        log.push_back(text);
        if (text.starts_with("Recv:"))
            RunInsideCommand();
    }
    bool SetRXFreq() override
    {
        tuned.push_back(RXState.FreqHz);
        tunedAsOperation.push_back(Activities().Running(TActivity::Exchange));
        RunInsideCommand();
        return true;
    }
    void PressModeKey(TModeKey) override {}
    TExchangeResult Exchange(const std::string &, const std::string &) override
    {
        return TExchangeResult::Done;
    }
    double InterpolateRFLevel(int32_t) const override { return 0.0; }
    bool ReceiverHeld() const override { return false; }

    void ClearRecords()
    {
        tuned.clear();
        tunedAsOperation.clear();
        log.clear();
        clients.clear();
        gone = 0;
    }

    // The client ports of the logged lines ("... from port n", "... to port n"), in order.
    std::vector<uint16_t> LoggedPorts() const
    {
        static const QRegularExpression port(" port (\\d+)$");
        std::vector<uint16_t> out;
        for (const std::string &line : log)
            if (const QRegularExpressionMatch m = port.match(QString::fromStdString(line)); m.hasMatch())
                out.push_back(static_cast<uint16_t>(m.captured(1).toUInt()));
        return out;
    }

private:
    void RunInsideCommand()
    {
        if (const std::function<void()> f = std::exchange(insideCommand, nullptr))
            f();
    }
};

class RigServerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedGlobals();
        ResetRemoteParser();
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        port = server.serverPort();
    }
    void TearDown() override
    {
        server.Stop();
        QTest::qWait(20);   // deferred clean-up of the dropped connections
    }
    // Connects the clients and waits until the server has taken each.
    void Connect(std::initializer_list<TRigTestClient *> clients)
    {
        for (TRigTestClient *c : clients)
            ASSERT_TRUE(c->Connect(port));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return host.clients.size() == qsizetype(clients.size()); }, WaitMs));
    }
    // Before each case of a table: the last case's clients gone, nothing recorded.
    bool NextCase()
    {
        const bool gone = QTest::qWaitFor([&] { return OpenConnections() == 0; }, WaitMs);
        host.ClearRecords();
        RXState.FreqHz = 7000000;
        return gone;
    }
    static bool Waits(const QPointer<TRigConnection> &c) { return c && c->Waiting; }
    int OpenConnections() const
    {
        return int(server.findChildren<TRigConnection *>(Qt::FindDirectChildrenOnly).size());
    }

    TServerHostDouble host;
    TRigServer server{host};
    uint16_t port = 0;
};

// Ten settings, each followed by its query: more lines than a client runs in
// one turn, however the bytes come.
TEST_F(RigServerLoopbackTest, OneClientsLinesAreAnsweredInOrder)
{
    struct Case {
        const char *name;
        std::size_t piece;   // bytes per send; 0: all at once
        const char *lineEnd;
    };
    const Case cases[] = {{"one burst", 0, "\n"}, {"byte by byte", 1, "\n"}, {"CR LF ends", 0, "\r\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NextCase());
        TRigTestClient client;
        ASSERT_TRUE(client.Connect(port));
        std::string burst;
        std::vector<std::string> expected;
        std::vector<int32_t> frequencies;
        for (int32_t i = 1; i <= 10; ++i) {
            const int32_t hz = 7000000 + 1000 * i;
            burst += "F " + std::to_string(hz) + c.lineEnd + "f" + c.lineEnd;
            expected.insert(expected.end(), {"RPRT 0", std::to_string(hz)});
            frequencies.push_back(hz);
        }
        const std::size_t piece = c.piece ? c.piece : burst.size();
        for (std::size_t at = 0; at < burst.size(); at += piece)
            client.Send(burst.substr(at, piece));
        EXPECT_EQ(client.Lines(expected.size()), expected);
        EXPECT_EQ(client.Drain(50), "");
        EXPECT_EQ(host.tuned, frequencies);
        // Each tuning ran as a receiver operation of its own.
        EXPECT_EQ(host.tunedAsOperation, std::vector<bool>(frequencies.size(), true));
    }
}

// A receiver operation of the program's own is running: the client's lines
// wait unread, the retry timer does not break in, and they run once it ends,
// by the timer or at the next event pump between two exchanges; also when
// the client has left meanwhile.
TEST_F(RigServerLoopbackTest, LinesWaitWhileAReceiverOperationRuns)
{
    struct Case {
        const char *name;
        bool byPump;
        bool clientLeaves;
    };
    const Case cases[] = {{"resumed by the timer", false, false},
                          {"resumed between exchanges", true, false},
                          {"client left while waiting", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NextCase());
        host.operationRunning = true;
        TRigTestClient client;
        ASSERT_NO_FATAL_FAILURE(Connect({&client}));
        client.Send("F 7100000\nf\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Waits(host.clients[0]); }, WaitMs));
        if (c.clientLeaves) {
            client.socket.disconnectFromHost();
            ASSERT_TRUE(QTest::qWaitFor([&] { return host.gone == 1; }, WaitMs));
        }
        QTest::qWait(100);   // the retry timer strikes several times meanwhile
        Activities().RunWaiting(TQueueMoment::BetweenExchanges);   // an event pump between two exchanges
        EXPECT_TRUE(host.tuned.empty());
        EXPECT_EQ(client.Drain(0), "");

        host.operationRunning = false;
        if (c.byPump) {
            Activities().RunWaiting(TQueueMoment::BetweenExchanges);   // an event pump between two exchanges
            EXPECT_EQ(host.tuned, std::vector<int32_t>{7100000});      // at once, not by the timer
        }
        if (c.clientLeaves)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !host.clients[0]; }, WaitMs));
        else
            EXPECT_EQ(client.Lines(2), (std::vector<std::string>{"RPRT 0", "7100000"}));
        EXPECT_EQ(host.tuned, std::vector<int32_t>{7100000});
    }
}

// While one client's command pumps events, the other's line arrives: it waits
// until the first command has answered, whether that command talks to the
// receiver or not.
TEST_F(RigServerLoopbackTest, TwoClientsTakeTurns)
{
    struct Case {
        const char *first;
        const char *answerToFirst, *answerToSecond;
    };
    const Case cases[] = {{"F 7100000\n", "RPRT 0", "7100000"}, {"f\n", "7000000", "7000000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(NextCase());
        host.showCommands = true;
        TRigTestClient a, b;
        ASSERT_NO_FATAL_FAILURE(Connect({&a, &b}));
        bool secondWaited = false;
        host.insideCommand = [&] {
            b.Send("f\n");
            secondWaited = QTest::qWaitFor([&] { return Waits(host.clients[1]); }, WaitMs);
        };
        a.Send(c.first);
        EXPECT_EQ(a.Line(), c.answerToFirst);
        EXPECT_EQ(b.Line(), c.answerToSecond);
        EXPECT_TRUE(secondWaited);
        // Received and answered: the first client's command from end to end, then the second's.
        EXPECT_EQ(host.LoggedPorts(),
                  (std::vector<uint16_t>{a.LocalPort(), a.LocalPort(), b.LocalPort(), b.LocalPort()}));
    }
}

// The client goes while its command is half-way through: the command ends
// well, the lines it sent before leaving still run, its connection goes once
// nothing uses it, and the other client is still served.
TEST_F(RigServerLoopbackTest, AClientLeavingInTheMiddleOfItsCommand)
{
    struct Case {
        const char *name;
        const char *text;
        bool reset;   // the client resets the connection instead of closing it
        std::vector<int32_t> tuned;
    };
    const Case cases[] = {
        {"closes", "F 7100000\n", false, {7100000}},
        {"closes after one more line", "F 7100000\nF 7200000\n", false, {7100000, 7200000}},
        {"resets", "F 7100000\n", true, {7100000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NextCase());
        TRigTestClient leaving, staying;
        ASSERT_NO_FATAL_FAILURE(Connect({&leaving, &staying}));
        bool goneInside = false;
        host.insideCommand = [&] {
            if (c.reset)
                leaving.socket.abort();
            else
                leaving.socket.disconnectFromHost();
            goneInside = QTest::qWaitFor([&] { return host.gone == 1; }, WaitMs);
        };
        leaving.Send(c.text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.clients[0]; }, WaitMs));
        EXPECT_TRUE(goneInside);
        EXPECT_EQ(host.gone, 1);
        EXPECT_EQ(host.tuned, c.tuned);
        EXPECT_EQ(staying.Ask("f"), std::to_string(c.tuned.back()));
        EXPECT_EQ(OpenConnections(), 1);
    }
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(" | ").toStdString();
}

// Stopping closes every connection at once and discards what its clients
// sent: lines waiting for their turn never run, and the answer of a command
// running meanwhile (here inside a nested event loop, as a message box would
// run one) is not sent. The connections go once nothing uses them, and the
// server starts again afterwards.
TEST_F(RigServerLoopbackTest, StoppingDropsEveryClient)
{
    enum class When { Idle, LinesWaiting, InsideCommand };
    const std::pair<When, const char *> cases[] = {{When::Idle, "stopped while idle"},
                                                   {When::LinesWaiting, "stopped while lines wait"},
                                                   {When::InsideCommand, "stopped inside a command"}};
    for (const auto &[when, name] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NextCase());
        TRigTestClient a, b;
        ASSERT_NO_FATAL_FAILURE(Connect({&a, &b}));
        if (when == When::InsideCommand) {
            host.insideCommand = [&] {
                QEventLoop nested;
                QTimer::singleShot(0, &nested, [&] {
                    server.Stop();
                    QTimer::singleShot(50, &nested, &QEventLoop::quit);
                });
                nested.exec();
            };
            a.Send("F 7100000\n");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !server.isListening(); }, WaitMs));
        } else if (when == When::LinesWaiting) {
            host.operationRunning = true;
            a.Send("F 7100000\n");
            ASSERT_TRUE(QTest::qWaitFor([&] { return Waits(host.clients[0]); }, WaitMs));
            server.Stop();
            host.operationRunning = false;
        } else {
            server.Stop();
        }
        EXPECT_FALSE(server.isListening());
        EXPECT_TRUE(a.WaitClosed());
        EXPECT_TRUE(b.WaitClosed());
        EXPECT_EQ(a.Drain(0), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return OpenConnections() == 0; }, WaitMs));
        EXPECT_FALSE(Activities().Running(TActivity::RigCommand));
        EXPECT_EQ(host.tuned,
                  when == When::InsideCommand ? std::vector<int32_t>{7100000} : std::vector<int32_t>{});

        ASSERT_TRUE(server.Start("127.0.0.1", port));
        TRigTestClient again;
        ASSERT_TRUE(again.Connect(port));
        EXPECT_EQ(again.Ask("\\chk_vfo"), "0");
    }
}

// Qt closes a client's socket itself when a write to it fails (the client
// reset the connection). Lines the server still holds for it are not read
// from the closed socket: no "device not open" on the program's standard
// error, whether the close comes inside one of the client's commands or
// between one turn of its lines and the next. The other client is served on.
TEST_F(RigServerLoopbackTest, ASocketQtClosedIsNotReadAgain)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings.append(text); });
    struct Case {
        const char *name;
        bool betweenTurns;   // closed after the first turn of eight lines queued the next
    };
    const Case cases[] = {{"inside a command", false}, {"between two turns", true}};
    TRigTestClient staying;
    ASSERT_TRUE(staying.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.clients.size() == 1; }, WaitMs));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRecords();
        TRigTestClient leaving;
        ASSERT_NO_FATAL_FAILURE(Connect({&leaving}));
        const QPointer<TRigConnection> connection = host.clients[0];
        host.insideCommand = [&] {
            QTcpSocket *socket = connection->Socket();
            if (c.betweenTurns)
                QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
            else
                socket->abort();
        };
        std::string lines = "F 7100000\n";
        for (int i = 0; i < 11; ++i)
            lines += "\\chk_vfo\n";
        leaving.Send(lines);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connection; }, WaitMs));
        EXPECT_EQ(host.tuned, std::vector<int32_t>{7100000});
        EXPECT_EQ(staying.Ask("\\chk_vfo"), "0");
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
}

}   // namespace
