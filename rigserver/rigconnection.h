#pragma once
// One client connection of the rig-control server: its socket, the command
// line being collected and the answers of the command being run.
//
// Logging and display updates process pending events, so a client's events
// can arrive, and the client can leave, while one of its commands is still
// being handled further up the stack. Each handler that uses the connection
// holds a TUse; the connection (and with it the socket) is deleted only after
// the last of them has returned, never inside a nested event pump.
#include <QObject>
#include <string>

#include "core/rigctl/righost.h"
#include "core/rigctl/rigline.h"

class QTcpSocket;

class TRigConnection : public QObject, public IRigClient {
    Q_OBJECT
public:
    // Takes the socket over (it becomes a child of the connection).
    TRigConnection(QTcpSocket *socket, QObject *parent);

    QTcpSocket *Socket() const { return socket; }

    // Reads from the socket until a command line is complete; false when the
    // bytes that have come so far hold none. Unread bytes wait in the socket.
    bool NextLineReady();
    std::string TakeLine() { return lines.Take(); }

    // Answers are collected while a command runs and go out together.
    void Write(const std::string &bytes) override;
    void SendAnswers();
    uint16_t PeerPort() const override { return port; }
    void CloseGracefully() override;   // "quit": the answers, then the close

    // Nothing more is run for it: it asked to quit, left, or was dropped.
    bool Closing() const { return closing || dropped; }
    bool Gone() const { return gone; }
    void MarkGone() { gone = true; }
    // The server stops: closed at once, its pending input discarded.
    void Drop();
    // No more events will come: deleted as soon as no handler uses it.
    void Finish();

    bool Waiting = false;   // its next line waits in the server's turn (the program's queue of waiting work)

    class TUse {
    public:
        explicit TUse(TRigConnection &c) : c(c) { ++c.uses; }
        ~TUse() { c.Release(); }
        TUse(const TUse &) = delete;
        TUse &operator=(const TUse &) = delete;

    private:
        TRigConnection &c;
    };

private:
    void Release();
    void DeleteWhenUnused();

    QTcpSocket *socket;
    uint16_t port;
    TRigLineCollector lines;
    std::string answers;
    int uses = 0;
    bool closing = false, dropped = false, gone = false, finished = false, deleting = false;
};
