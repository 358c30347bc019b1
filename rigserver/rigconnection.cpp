#include "rigserver/rigconnection.h"

#include <QTcpSocket>

namespace {

// Bytes taken from the socket per look; what a line does not need stays there.
constexpr qint64 PeekBytes = 4096;

}   // namespace

TRigConnection::TRigConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent), socket(socket), port(socket->peerPort())
{
    socket->setParent(this);
}

bool TRigConnection::NextLineReady()
{
    while (!lines.Complete()) {
        // Qt closes the socket itself when a write to it fails; what it held is gone.
        if (!socket->isOpen())
            return false;
        const QByteArray chunk = socket->peek(PeekBytes);
        if (chunk.isEmpty())
            return false;
        const std::size_t taken = lines.Feed({chunk.constData(), static_cast<std::size_t>(chunk.size())});
        socket->skip(static_cast<qint64>(taken));
    }
    return true;
}

void TRigConnection::Write(const std::string &bytes)
{
    if (!Closing() && !gone)
        answers += bytes;
}

void TRigConnection::SendAnswers()
{
    if (!answers.empty() && socket->state() == QAbstractSocket::ConnectedState) {
        socket->write(answers.data(), static_cast<qint64>(answers.size()));
        socket->flush();
    }
    answers.clear();
}

void TRigConnection::CloseGracefully()
{
    SendAnswers();
    closing = true;
    socket->disconnectFromHost();
}

void TRigConnection::Drop()
{
    dropped = true;
    answers.clear();
    socket->abort();
    Finish();
}

void TRigConnection::Finish()
{
    finished = true;
    DeleteWhenUnused();
}

void TRigConnection::Release()
{
    --uses;
    DeleteWhenUnused();
}

void TRigConnection::DeleteWhenUnused()
{
    // Posted by the outermost user as it returns: the deferred delete then
    // runs only once the event being delivered to it has been handled.
    if (finished && uses == 0 && !deleting) {
        deleting = true;
        deleteLater();
    }
}
