#pragma once
// A plain rig-control client for tests: a QTcpSocket on the test's own event
// loop, so the server in the same thread answers while the test waits.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

#include "core/program/uniquefd.h"

class TRigTestClient {
public:
    bool Connect(uint16_t port, int timeoutMs = 10000)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    }
    void Send(const std::string &text)
    {
        socket.write(text.data(), static_cast<qint64>(text.size()));
        socket.flush();
    }
    // Waits for `count` whole lines and returns them without their line feeds.
    std::vector<std::string> Lines(std::size_t count, int timeoutMs = 10000)
    {
        (void)QTest::qWaitFor([&] { return Pull(), Complete() >= count; }, timeoutMs);
        std::vector<std::string> lines;
        while (lines.size() < count) {
            const std::size_t p = buffer.find('\n');
            if (p == std::string::npos)
                break;
            lines.push_back(buffer.substr(0, p));
            buffer.erase(0, p + 1);
        }
        return lines;
    }
    std::string Line(int timeoutMs = 10000)
    {
        const std::vector<std::string> l = Lines(1, timeoutMs);
        return l.empty() ? std::string("<no answer>") : l.front();
    }
    // Sends a command and returns its one-line answer.
    std::string Ask(const std::string &command)
    {
        Send(command + "\n");
        return Line();
    }
    // Whatever arrives within the time (for answers that must not come).
    std::string Drain(int ms = 150)
    {
        QTest::qWait(ms);
        Pull();
        std::string all;
        all.swap(buffer);
        return all;
    }
    bool WaitClosed(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return Pull(), socket.state() == QAbstractSocket::UnconnectedState; },
                               timeoutMs);
    }
    uint16_t LocalPort() const { return socket.localPort(); }
    QTcpSocket socket;

private:
    void Pull()
    {
        const QByteArray d = socket.readAll();
        buffer.append(d.constData(), static_cast<std::size_t>(d.size()));
    }
    std::size_t Complete() const
    {
        std::size_t n = 0;
        for (const char c : buffer)
            n += c == '\n';
        return n;
    }
    std::string buffer;
};

// A loopback port for a server of the test to listen on. Tests run in
// parallel: a port merely free now may be handed to another test before this
// one's server listens on it. So the port stays bound, not listening, with
// SO_REUSEADDR, for the life of the test program: the system gives it to no
// other socket asking for any port, while the test's QTcpServer (which binds
// with SO_REUSEADDR too) can still listen on it.
inline uint16_t FreeLoopbackPort()
{
    static std::vector<TUniqueFd> reserved;
    TUniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (!fd.Valid() || ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd.Get(), reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(fd.Get(), reinterpret_cast<sockaddr *>(&a), &length) != 0)
        return 0;
    reserved.push_back(std::move(fd));
    return ntohs(a.sin_port);
}
