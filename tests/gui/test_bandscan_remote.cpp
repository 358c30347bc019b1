// Rig-control clients during a band scan: the scan lets pending events run
// after every point, and a client's request that came while one of the
// point's exchanges ran is answered there, between two points, not after
// the scan. What tunes the receiver between two points does not change what
// the next point measures.
#include <QAction>
#include <QFile>
#include <algorithm>
#include <functional>
#include <set>

#include "core/program/activities.h"
#include "core/program/globals.h"
#include "core/windows/bandscanfile.h"
#include "tests/support/event_probe.h"
#include "tests/support/rigserver_fixture.h"
#include "windows/scanseries.h"
#include "windows/uscanwindow.h"

namespace {

// The band-scan window on a receiver whose rig-control server listens.
class BandScanClientFixture : public RigServerReceiverFixture {
protected:
    void ShowScanWindow(const TSimState &state)
    {
        StartServerWith(state);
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

class BandScanRemoteTest : public BandScanClientFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        BandScanClientFixture::SetUp();
        ShowScanWindow(TestState());
    }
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
    TEventProbe pass([&] {
        if (!Activities().Running(TActivity::BandScan, scan.get()) || Points() < 10)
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

using BandScanLoadClientTest = BandScanClientFixture;

// A file loading holds no receiver: a client tunes and is answered while
// the load goes on, and the load still takes every point.
TEST_F(BandScanLoadClientTest, ClientsAreAnsweredAndTuneWhileAFileLoads)
{
    ShowScanWindow(TestState());
    ASSERT_FALSE(HasFatalFailure());
    const QString path = QString::fromStdString(BandScansDir) + "long.csv";
    {
        std::string text = "\"SETUP\";\"15000:29999999:1000:-1:-1:-1:\"\n";
        for (int i = 0; i < 1'000'000; ++i)
            text += BandScanPointLine((15000 + 29.0 * i) / 1e6, i % 100) + '\n';
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    TRigTestClient client;
    ASSERT_TRUE(client.Connect(TCPServerPort));
    // Sent in one of the load's pauses, which lasts until both answers are
    // in: a quick machine may load the rest of the file in no time.
    std::string during;
    TEventHold hold([&] { return Activities().Running(TActivity::BandScanLoad, scan.get()); },
                    [&] { client.Send("F 7100000\nf\n"); },
                    [&] {
                        during += client.socket.readAll().toStdString();
                        return std::count(during.begin(), during.end(), '\n') >= 2;
                    });
    dialogs.fileAnswers = {path};
    scan->BLOADCSVClick();
    ASSERT_TRUE(hold.Held()) << "the load ended before its first pause";
    EXPECT_TRUE(hold.Done()) << "not answered while the file loaded";
    EXPECT_EQ(during, "RPRT 0\n7100000\n") << "answered while the file loaded";
    EXPECT_EQ(sim->State().freqHz, 7'100'000);
    EXPECT_EQ(Points(), 1'000'000);
}

class BandScanOwnFrequencyTest : public BandScanClientFixture {
protected:
    static constexpr int32_t OtherHz = 7'100'000;
    // A carrier inside the scanned range over a floor of code 230, and a
    // strong one where the others tune.
    static TSimState Band()
    {
        TSimState s = TestState();
        s.rfLevel = 230;
        s.carriers = {{1'025'000, 20'000, 140}, {OtherHz, 50'000, 60}};
        return s;
    }
    void SetUp() override
    {
        BandScanClientFixture::SetUp();
        ShowScanWindow(Band());
        if (HasFatalFailure())
            return;
        scan->IEFSTART->SetValue(1'000'000);
        scan->IEFSTOP->SetValue(1'050'000);
        scan->IEFSTEP->SetValue(1000);   // 51 points
    }
    std::vector<TScanPoint> Scan()
    {
        scan->BCLEARSCANClick();
        scan->BSTARTScaNClick();
        const std::span<const TScanPoint> points = scan->ScanSignalLevel->Points().View();
        return {points.begin(), points.end()};
    }
    // Settings that reached the receiver other than the scan's own: its
    // set-up (as in `own`) and its frequencies.
    std::vector<std::string> ForeignSettings(const std::set<std::string> &own) const
    {
        std::vector<std::string> out;
        for (const std::string &c : SettingCommands(*sim)) {
            const bool scanTuning = c.starts_with("F10") && c.size() == 8;   // F1000000 .. F1050000
            if (!scanTuning && !own.contains(c))
                out.push_back(c);
        }
        return out;
    }
};

// A client's settings are refused while the scan runs; the panel's own tuning
// goes through, and the next point tunes back before it reads the level.
TEST_F(BandScanOwnFrequencyTest, EveryPointIsMeasuredAtItsOwnFrequencyWhateverTunesBetweenPoints)
{
    const std::vector<TScanPoint> undisturbed = Scan();
    ASSERT_EQ(undisturbed.size(), 51u);
    std::set<std::string> setup;   // mode, filter and AGC
    for (const std::string &c : SettingCommands(*sim))
        if (!c.starts_with("F"))
            setup.insert(c);
    ASSERT_EQ(setup.size(), 3u);

    RXState.TuneEnabled = true;   // the panel's tuning is switched on
    TRigTestClient client;
    ASSERT_TRUE(client.Connect(TCPServerPort));
    const char *const remote[] = {"F 7100000\n", "M USB 2700\n", "L AGC 3\n"};
    struct Case {
        const char *name;
        std::function<void(int)> tune;   // the n-th tuning between two points
        bool byClient;
    };
    const Case cases[] = {
        {"rig-control client", [&](int n) { client.Send(remote[n % 3]); }, true},
        {"panel's frequency", [&](int n) { window->SPFREQ->setValue(OtherHz + n); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearLog();
        int tunings = 0, lastAt = -1;
        TEventProbe between([&] {
            const int points = Points();
            // Not near the end: the last tuning must still meet a point after it.
            if (Activities().Running(TActivity::BandScan, scan.get()) && !BusyFlag && points % 4 == 2 &&
                points < 45 && points != lastAt) {
                lastAt = points;
                c.tune(tunings++);
            }
        });
        const std::vector<TScanPoint> p = Scan();
        EXPECT_GE(tunings, 10);
        ASSERT_EQ(p.size(), undisturbed.size());
        for (std::size_t i = 0; i < p.size(); ++i)
            EXPECT_EQ(p[i], undisturbed[i]) << "point " << i;
        if (c.byClient) {
            EXPECT_EQ(client.Lines(std::size_t(tunings)),
                      std::vector<std::string>(std::size_t(tunings), "RPRT -14"));
            EXPECT_EQ(ForeignSettings(setup), std::vector<std::string>{});
        } else {
            // The panel's tunings reached the receiver, each one.
            EXPECT_EQ(ForeignSettings(setup).size(), std::size_t(tunings));
        }
    }
    // After the scan the client tunes again.
    EXPECT_EQ(client.Ask("F 7100000"), "RPRT 0");
    EXPECT_EQ(sim->State().freqHz, OtherHz);
}

}   // namespace
