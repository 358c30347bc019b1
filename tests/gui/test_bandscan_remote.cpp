// Rig-control clients during a band scan: the scan lets pending events run
// after every point, and a client's request that came while one of the
// point's exchanges ran is answered there, between two points, not after
// the scan.
#include <QAction>

#include "tests/support/event_probe.h"
#include "tests/support/rigserver_fixture.h"
#include "windows/scanseries.h"
#include "windows/uscanwindow.h"

namespace {

class BandScanRemoteTest : public RigServerReceiverFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RigServerReceiverFixture::SetUp();
        StartServerWith();
        if (HasFatalFailure())
            return;
        CommParms.Protocol = 0;
        scan = std::make_unique<TFSCAN>();
        scan->show();
    }
    void TearDown() override
    {
        scan.reset();
        RigServerReceiverFixture::TearDown();
    }
    int Points() const { return scan->ScanSignalLevel->Count(); }

    std::unique_ptr<TFSCAN> scan;
};

// With the receiver's messages logged, the events also run inside every
// exchange, where the request has to wait.
TEST_P(BandScanRemoteTest, FrequencyRequestsAreAnsweredBetweenTwoPoints)
{
    window->MSHOWC->setChecked(GetParam());
    TRigTestClient client;
    ASSERT_TRUE(client.Connect(TCPServerPort));
    scan->IEFSTART->SetValue(7'000'000);
    scan->IEFSTOP->SetValue(7'300'000);
    scan->IEFSTEP->SetValue(1000);   // 301 points

    // Three requests one after the other, each sent when the one before it
    // has been answered; the point count at sending and at the answer.
    struct Asked {
        int sentAt = -1, answeredAt = -1;
        std::string answer;
    };
    std::vector<Asked> asked;
    std::string received;
    EventProbe pass([&] {
        if (!scan->IsScanning() || Points() < 10)
            return;
        received += client.socket.readAll().toStdString();
        if (!asked.empty() && asked.back().answeredAt < 0) {
            const std::size_t nl = received.find('\n');
            if (nl == std::string::npos)
                return;
            asked.back().answer = received.substr(0, nl);
            asked.back().answeredAt = Points();
            received.erase(0, nl + 1);
        }
        if (asked.size() < 3) {
            asked.push_back({Points(), -1, {}});
            client.Send("f\n");
        }
    });
    scan->BSTARTScaNClick();
    ASSERT_EQ(Points(), 301);

    ASSERT_EQ(asked.size(), 3u);
    for (const Asked &a : asked) {
        EXPECT_EQ(a.answer, "7000000") << "the panel's frequency, not the scan's";
        ASSERT_GE(a.answeredAt, 0) << "not answered during the scan (asked at point " << a.sentAt << ")";
        // Sent between two points, taken in at the next pause at the latest,
        // and read by the client at the pause after that.
        EXPECT_LE(a.answeredAt - a.sentAt, 3) << "asked at point " << a.sentAt;
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiverMessages, BandScanRemoteTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Logged" : "NotLogged"; });

}   // namespace
