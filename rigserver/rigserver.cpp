#include "rigserver/rigserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <optional>

#include "core/program/activities.h"
#include "core/rigctl/uparse.h"
#include "rigserver/rigconnection.h"

namespace {

// Bytes a client's socket may hold unread; beyond them the client is held
// back by TCP itself until its earlier lines have been run.
constexpr qint64 ClientReadBufferBytes = 64 * 1024;
// Lines of one client run in one go; a client that keeps sending then lets
// the others, and the handler it was called from, have their turn.
constexpr int LinesPerTurn = 8;

// The server's client connections, guarded: handling one of them may delete another.
QList<QPointer<TRigConnection>> Connections(const QTcpServer &server)
{
    QList<QPointer<TRigConnection>> out;
    for (TRigConnection *c : server.findChildren<TRigConnection *>(Qt::FindDirectChildrenOnly))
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

TRigServer::TRigServer(IRigServerHost &host, QObject *parent) : QTcpServer(parent), host(host)
{
    connect(this, &QTcpServer::newConnection, this, &TRigServer::AcceptPending);
    connect(this, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError) { this->host.ServerError(errorString(), nullptr); });
}

bool TRigServer::Start(const std::string &address, uint16_t port)
{
    if (isListening())
        close();
    const QHostAddress listenAddress = ListenAddress(address);
    return !listenAddress.isNull() && listen(listenAddress, port);
}

void TRigServer::Stop()
{
    close();
    for (const QPointer<TRigConnection> &client : Connections(*this))
        if (client)
            client->Drop();
}

void TRigServer::AcceptPending()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        // Answers are short lines waited for one by one; do not hold them back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setReadBufferSize(ClientReadBufferBytes);
        auto *client = new TRigConnection(socket, this);
        Watch(client);
        host.ClientAccepted(*client);
    }
}

void TRigServer::Watch(TRigConnection *client)
{
    QTcpSocket *socket = client->Socket();
    connect(socket, &QTcpSocket::readyRead, client, [this, client] { Receive(client); });
    connect(socket, &QTcpSocket::disconnected, client, [this, client] {
        const TRigConnection::TUse use(*client);
        client->MarkGone();
        host.ClientGone(*client);
        // Lines that came before the close are still carried out.
        Receive(client);
    });
    connect(socket, &QTcpSocket::errorOccurred, client, [this, client](QAbstractSocket::SocketError e) {
        // A client leaving is no error; the disconnect reports it.
        if (e == QAbstractSocket::RemoteHostClosedError)
            return;
        const TRigConnection::TUse use(*client);
        host.ServerError(client->Socket()->errorString(), client);
    });
}

void TRigServer::ResumeWaiting()
{
    for (const QPointer<TRigConnection> &client : Connections(*this))
        if (client && client->Waiting)
            Receive(client);
}

void TRigServer::Receive(TRigConnection *client)
{
    // Re-entered from an event pump inside one of this client's own
    // commands: the loop further up the stack takes the new text in order.
    TActivities &activities = Activities();
    if (activities.Admit(TEntry::RigClientInput, client) == TAnswer::Refuse)
        return;
    const TRigConnection::TUse use(*client);
    const TActivityScope serving(TActivity::ServingClient, client);
    client->Waiting = false;
    for (int lines = 0; !client->Closing() && client->NextLineReady(); ++lines) {
        // The line and whatever follows it wait their turn: the others'
        // after a full turn of this client's, or the end of what runs now.
        if (lines == LinesPerTurn || activities.Admit(TEntry::RigLine) == TAnswer::Wait) {
            client->Waiting = true;
            activities.WhenIdle(TEntry::RigLine, this, [this] { ResumeWaiting(); });
            return;
        }
        RunCommand(*client);
    }
    // A client that asked to quit is finished when its close is reported.
    if (client->Gone())
        client->Finish();
}

void TRigServer::RunCommand(TRigConnection &client)
{
    std::string text = client.TakeLine();
    const TActivityScope running(TActivity::RigCommand);
    // A command that talks to the receiver is an exchange of its own: nothing
    // else starts one while it pumps events.
    std::optional<TActivityScope> exchange;
    if (CommandNeedsReceiver(text))
        exchange.emplace(TActivity::Exchange);
    ParseRemoteCommand(host.CommandHost(), text, client);
    client.SendAnswers();
}
