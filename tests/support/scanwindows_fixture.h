#pragma once
// The channel-scan and frequency-scan windows beside a main window whose
// rig-control server listens, with a client connected to it.
#include <memory>

#include "tests/support/rigserver_fixture.h"
#include "windows/uchscan.h"
#include "windows/ufrscan.h"

class ScanWindowsClientFixture : public RigServerReceiverFixture {
protected:
    void OpenWithClient(const TSimState &state = TestState())
    {
        StartServerWith(state);
        if (HasFatalFailure())
            return;
        CommParms.Protocol = 0;   // no RTS pauses
        ch = std::make_unique<TFCHSCAN>();
        fr = std::make_unique<TFFRSCAN>();
        ASSERT_TRUE(client.Connect(TCPServerPort));
        sim->ClearLog();
    }
    void TearDown() override
    {
        ch.reset();
        fr.reset();
        RigServerReceiverFixture::TearDown();
    }

    std::unique_ptr<TFCHSCAN> ch;
    std::unique_ptr<TFFRSCAN> fr;
    TRigTestClient client;
};
