#pragma once
// A main window with the receiver simulator behind it and its rig-control
// server listening on a free loopback port.
#include <QTcpSocket>
#include <QTest>

#include "core/rigctl/serverconfig.h"
#include "core/rigctl/uparse.h"
#include "rigserver/rigconnection.h"
#include "rigserver/rigserver.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/rigclient.h"

class RigServerReceiverFixture : public ReceiverFixture {
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        ResetServerConfig();
        ResetRemoteParser();
    }
    void TearDown() override
    {
        if (window)
            window->StopServer();
        QTest::qWait(20);   // deferred clean-up of the dropped connections
        ResetServerConfig();
        ReceiverFixture::TearDown();
    }
    void StartServerWith(const TSimState &state = TestState())
    {
        StartReceiver(state);
        if (HasFatalFailure())
            return;
        window->MSHOWHAMLIB->setChecked(false);
        TCPServerPort = FreeLoopbackPort();
        window->StartServer();
        ASSERT_TRUE(window->DE3701Server->isListening());
    }
    // True once the server has taken in a line of the client on this port
    // and holds it for its turn.
    bool LineWaits(uint16_t clientPort) const
    {
        for (const TRigConnection *c : window->DE3701Server->findChildren<TRigConnection *>())
            if (c->Socket() && c->Socket()->peerPort() == clientPort)
                return c->Waiting;
        return false;
    }
};
