#pragma once
// What the rig-control server needs from the rest of the program: the
// parser's view of the program for running a command, and where its events
// are reported. Whether a line may run now the program's activities say
// (core/program/activities.h). Kept free of widgets so the server runs in
// tests against a double.
#include <QString>

#include "core/rigctl/righost.h"

class TRigConnection;

class IRigServerHost {
public:
    virtual ~IRigServerHost() = default;

    // The program's operations as one command sees them.
    virtual IRigHost &CommandHost() = 0;

    virtual void ClientAccepted(TRigConnection &client) = 0;
    virtual void ClientGone(TRigConnection &client) = 0;
    // client is null for an error of the listening socket.
    virtual void ServerError(const QString &text, TRigConnection *client) = 0;
};
