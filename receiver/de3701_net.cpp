// Rig-control server connections: listening from power-on to power-off, the
// client count and "NET" indicator, and the hand-over of received text to the
// command parser, which answers on the connection the text came from.
#include <QAction>
#include <QHostAddress>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>

#include "receiver/de3701.h"
#include "receiver/logic/serverconfig.h"
#include "receiver/rigconnection.h"
#include "remote/uparse.h"
#include "windows/uscanwindow.h"
#include "windows/utcp.h"

namespace {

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
    bool ReceiverHeld() const override
    {
        // A scan window in charge of the panel, scanning or not, restores the
        // state from before it on Close; InputLock marks the channel-list update.
        const bool scanWindow = PanelState == Panel::Scanning || ScanActive;
        return scanWindow || (FSCAN && FSCAN->IsScanning()) || InputLock || w.BiteActive();
    }

private:
    TDE3701 &w;
};

// Bytes a client's socket may hold unread; beyond them the client is held
// back by TCP itself until its earlier lines have been run.
constexpr qint64 ClientReadBufferBytes = 64 * 1024;
// How soon clients that waited for their turn are tried again.
constexpr int ResumeIntervalMs = 10;
// Lines of one client run in one go; a client that keeps sending then lets
// the others, and the handler it was called from, have their turn.
constexpr int LinesPerTurn = 8;

// The server's client connections, guarded: handling one of them may delete another.
QList<QPointer<TRigConnection>> Connections(const QTcpServer *server)
{
    QList<QPointer<TRigConnection>> out;
    for (TRigConnection *c : server->findChildren<TRigConnection *>(Qt::FindDirectChildrenOnly))
        out.append(c);
    return out;
}

QHostAddress ListenAddress(const std::string &host)
{
    const QString h = QString::fromStdString(host).trimmed();
    if (h.compare("localhost", Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(h);   // null unless a numeric address
}

}   // namespace

void TDE3701::ResumeWaitingRigClients()
{
    for (const QPointer<TRigConnection> &client : Connections(DE3701Server))
        if (client && client->waiting)
            DE3701ServerReceive(client);
}

// Lines that waited for an exchange also run at the first event pump after
// it, such as a long loop's pause between two of its exchanges: with the
// receiver's messages logged, events run inside every exchange, and the retry
// timer would nearly always strike in one of them.
void TDE3701::ResumeRigClientsBetweenExchanges()
{
    if (RigResumeTimer && RigResumeTimer->isActive() && !ReceiverOperationRunning() && !rigCommandRunning) {
        RigResumeTimer->stop();
        ResumeWaitingRigClients();
    }
}

void TDE3701::WireNet()
{
    connect(MTCP, &QAction::triggered, this, [this] { MTCPClick(); });
    RigResumeTimer = new QTimer(this);
    RigResumeTimer->setSingleShot(true);
    RigResumeTimer->setInterval(ResumeIntervalMs);
    connect(RigResumeTimer, &QTimer::timeout, this, [this] { ResumeWaitingRigClients(); });
    connect(DE3701Server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = DE3701Server->nextPendingConnection()) {
            // Answers are short lines waited for one by one; do not hold them back.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setReadBufferSize(ClientReadBufferBytes);
            auto *client = new TRigConnection(socket, DE3701Server);
            connect(socket, &QTcpSocket::readyRead, client, [this, client] { DE3701ServerReceive(client); });
            connect(socket, &QTcpSocket::disconnected, client, [this, client] {
                const TRigConnection::TUse use(*client);
                client->MarkGone();
                DE3701ServerDisconnect(client);
                // Lines that came before the close are still carried out.
                DE3701ServerReceive(client);
            });
            connect(socket, &QTcpSocket::errorOccurred, client,
                    [this, client](QAbstractSocket::SocketError e) {
                        // A client leaving is no error; the disconnect reports it.
                        if (e == QAbstractSocket::RemoteHostClosedError)
                            return;
                        const TRigConnection::TUse use(*client);
                        DE3701ServerError(client->Socket()->errorString(), client);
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
    for (const QPointer<TRigConnection> &client : Connections(DE3701Server))
        if (client)
            client->Drop();
    ClientCount = 0;
    Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerAccept(TRigConnection *)
{
    ++ClientCount;
    Lbnetw->setVisible(true);
}

void TDE3701::DE3701ServerDisconnect(TRigConnection *)
{
    if (ClientCount > 0)
        --ClientCount;
    if (ClientCount == 0)
        Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerError(const QString &msg, TRigConnection *)
{
    LogMessage(QString("Net error occurred: %1").arg(msg));
    UpdateDisplay();
}

void TDE3701::DE3701ServerReceive(TRigConnection *client)
{
    // Re-entered from an event pump inside one of this client's own
    // commands: the loop further up the stack takes the new text in order.
    if (client->serving)
        return;
    const TRigConnection::TUse use(*client);
    const QScopedValueRollback serving(client->serving, true);
    client->waiting = false;
    for (int lines = 0; !client->Closing() && client->NextLineReady(); ++lines) {
        if (lines == LinesPerTurn) {
            QMetaObject::invokeMethod(
                client, [this, client] { DE3701ServerReceive(client); }, Qt::QueuedConnection);
            return;
        }
        if (ReceiverOperationRunning() || rigCommandRunning) {
            // Nothing runs inside an exchange or a power sequence, and the
            // commands of different clients run one after the other, each to
            // its end: the line and whatever follows it wait their turn.
            client->waiting = true;
            if (!RigResumeTimer->isActive())   // restarting it again and again would put it off for ever
                RigResumeTimer->start();
            return;
        }
        std::string text = client->TakeLine();
        const QScopedValueRollback running(rigCommandRunning, true);
        TMainWindowRigHost host(*this);
        if (CommandNeedsReceiver(text)) {
            const TReceiverOperation operation(*this);
            ParseRemoteCommand(host, text, *client);
        } else {
            ParseRemoteCommand(host, text, *client);
        }
        client->SendAnswers();
    }
    // A client that asked to quit is finished when its close is reported.
    if (client->Gone())
        client->Finish();
}

void TDE3701::MTCPClick()
{
    if (!FTCP)
        return;
    FTCP->EDADDPORT->setText(QString::fromStdString(TCPServerHost) + ":" + QString::number(TCPServerPort));
    FTCP->show();
}
