#pragma once
// What the rig-control server needs from the rest of the program: whether the
// receiver is busy with an operation of its own, the parser's view of the
// program for running a command, and where its events are reported. Kept
// free of widgets so the server runs in tests against a double.
#include <QString>
#include <functional>

#include "remote/righost.h"

class TRigConnection;

class IRigServerHost {
public:
    virtual ~IRigServerHost() = default;

    // An exchange with the receiver or a power sequence runs (and pumps
    // events): no command may start now, the client's lines wait.
    virtual bool ReceiverOperationRunning() const = 0;
    // The program's operations as one command sees them.
    virtual IRigHost &CommandHost() = 0;
    // Runs a command that sends to the receiver as a receiver operation of
    // its own, so that nothing else starts one while it pumps events.
    virtual void RunAsReceiverOperation(const std::function<void()> &command) = 0;

    virtual void ClientAccepted(TRigConnection &client) = 0;
    virtual void ClientGone(TRigConnection &client) = 0;
    // client is null for an error of the listening socket.
    virtual void ServerError(const QString &text, TRigConnection *client) = 0;
};
