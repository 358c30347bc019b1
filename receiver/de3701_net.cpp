// Rig-control server connections: listening from power-on to power-off, the
// client count and "NET" indicator, and the hand-over of received text to the
// command parser, which answers on the connection the text came from.
#include <QAction>
#include <QHostAddress>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "receiver/de3701.h"
#include "receiver/logic/serverconfig.h"
#include "remote/uparse.h"
#include "windows/utcp.h"

namespace {

// The connection a command came from. The socket may go away while a command
// waits on the receiver (events are pumped meanwhile), hence the guard.
class TSocketClient : public IRigClient {
public:
    explicit TSocketClient(QTcpSocket *socket) : socket(socket), port(socket->peerPort()) {}

    void Write(const std::string &bytes) override
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket->flush();
    }
    uint16_t PeerPort() const override { return port; }
    void CloseGracefully() override
    {
        if (socket)
            socket->disconnectFromHost();
    }

private:
    QPointer<QTcpSocket> socket;
    uint16_t port;
};

// The main window's operations as the parser uses them.
class TMainWindowRigHost : public IRigHost {
public:
    explicit TMainWindowRigHost(TDE3701 &w) : w(w) {}

    bool ShowHamlibCommands() const override { return w.MSHOWHAMLIB && w.MSHOWHAMLIB->isChecked(); }
    void LogMessage(const std::string &text) override { w.LogMessage(text); }
    bool SetRXFreq() override { return w.SetRXFreq(); }
    void PressModeKey(TModeKey key) override
    {
        switch (key) {
        case TModeKey::USB: w.BUSBClick(); break;
        case TModeKey::LSB: w.BLSBClick(); break;
        case TModeKey::AM: w.BAMClick(); break;
        case TModeKey::FM: w.BFMClick(); break;
        case TModeKey::CW: w.BCWClick(); break;
        case TModeKey::FSK: w.BFSKClick(); break;
        case TModeKey::ISB: w.BISBClick(); break;
        case TModeKey::None: break;
        }
    }
    // Own exchange, silent: the client hears of a failure in its status line.
    ExchangeResult Exchange(const std::string &cmd, const std::string &param) override
    {
        if (!w.SendCommand(cmd, param))
            return ExchangeResult::NotSent;
        return w.GetReply() ? ExchangeResult::Done : ExchangeResult::NoReply;
    }
    double InterpolateRFLevel(int32_t code) const override { return TDE3701::InterpolateRFLevel(code); }

private:
    TDE3701 &w;
};

QHostAddress ListenAddress(const std::string &host)
{
    const QString h = QString::fromStdString(host).trimmed();
    if (h.compare("localhost", Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(h);   // null unless a numeric address
}

}   // namespace

void TDE3701::WireNet()
{
    connect(MTCP, &QAction::triggered, this, [this] { MTCPClick(); });
    connect(DE3701Server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = DE3701Server->nextPendingConnection()) {
            // Answers are short lines waited for one by one; do not hold them back.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { DE3701ServerReceive(client); });
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                DE3701ServerDisconnect(client);
                client->deleteLater();
            });
            connect(client, &QTcpSocket::errorOccurred, this, [this, client](QAbstractSocket::SocketError e) {
                // A client leaving is no error; the disconnect reports it.
                if (e != QAbstractSocket::RemoteHostClosedError)
                    DE3701ServerError(client->errorString(), client);
            });
            DE3701ServerAccept(client);
        }
    });
    connect(DE3701Server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        DE3701ServerError(DE3701Server->errorString(), nullptr);
    });
}

void TDE3701::StartServer()
{
    if (DE3701Server->isListening())
        DE3701Server->close();
    const QHostAddress address = ListenAddress(TCPServerHost);
    if (address.isNull() || !DE3701Server->listen(address, TCPServerPort))
        LogMessage("DE3701server socket: listen() failed.");
    Lbnetw->setVisible(ClientCount >= 1);
}

void TDE3701::StopServer()
{
    DE3701Server->close();
    for (QTcpSocket *client : DE3701Server->findChildren<QTcpSocket *>()) {
        client->abort();
        client->deleteLater();
    }
    ClientCount = 0;
    Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerAccept(QTcpSocket *)
{
    ++ClientCount;
    Lbnetw->setVisible(true);
}

void TDE3701::DE3701ServerDisconnect(QTcpSocket *)
{
    if (ClientCount > 0)
        --ClientCount;
    if (ClientCount == 0)
        Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerError(const QString &msg, QTcpSocket *)
{
    LogMessage(QString("Net error occurred: %1").arg(msg));
    UpdateDisplay();
}

void TDE3701::DE3701ServerReceive(QTcpSocket *client)
{
    NetRxBuf.clear();
    const QByteArray pending = client->readAll();
    NetRxBuf.assign(pending.constData(), static_cast<std::size_t>(pending.size()));
    if (NetRxBuf.empty())
        return;
    // One receive event is one command; whatever lies beyond the cut is dropped.
    std::string text = NetRxBuf.substr(0, MaxRemoteText);

    QPointer<QTcpSocket> guard(client);
    TSocketClient connection(client);
    TMainWindowRigHost host(*this);
    ParseRemoteCommand(host, text, connection);

    // Text that came in while the command ran raises no event of its own.
    if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(
            guard,
            [this, guard] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesAvailable() > 0)
                    DE3701ServerReceive(guard);
            },
            Qt::QueuedConnection);
    }
}

void TDE3701::MTCPClick()
{
    if (!FTCP)
        return;
    FTCP->EDADDPORT->setText(QString::fromStdString(TCPServerHost) + ":" + QString::number(TCPServerPort));
    FTCP->show();
}
