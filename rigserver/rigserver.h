#pragma once
// The rig-control server: accepts clients on one address and port, collects
// each client's command lines and runs them through the parser, one command
// at a time, each answered on the connection it came from.
//
// Turn-taking. Commands pump events (logging, display updates, exchanges),
// so a client's text can arrive while another command, or an exchange of the
// program's own, is half-way through. Such a line waits, unread, and is
// resumed from the program's queue of waiting work (core/program/activities.h):
// by its timer, or at the next event pump between two exchanges. A client runs
// at most a few lines per turn, then lets the others go.
#include <QTcpServer>
#include <string>

#include "rigserver/rigserverhost.h"

class TRigConnection;

class TRigServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TRigServer(IRigServerHost &host, QObject *parent = nullptr);

    // Listens on address ("localhost" or a numeric address) and port, after
    // closing what listened before; false when that cannot be done.
    bool Start(const std::string &address, uint16_t port);
    // Stops listening and drops every client at once, its input discarded.
    void Stop();

    // Runs the client's complete command lines in order; waits with the rest
    // while a receiver operation or another client's command runs.
    void Receive(TRigConnection *client);
    // The clients whose lines waited for their turn try again.
    void ResumeWaiting();

private:
    void AcceptPending();
    void Watch(TRigConnection *client);
    void RunCommand(TRigConnection &client);

    IRigServerHost &host;
};
