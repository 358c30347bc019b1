// A line that misbehaves while the program runs, through a real pseudo-terminal:
// slow noise that never ends a reply, and the serial device vanishing.
#include <QAction>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/program/activities.h"
#include "core/rigctl/serverconfig.h"
#include "tests/support/event_probe.h"
#include "tests/support/mainwindow_fixture.h"
#include "tools/sim/receiversimulator.h"
#include "windows/scanseries.h"
#include "windows/uchscan.h"
#include "windows/uscanwindow.h"

namespace {

// Ends the simulator's fault after a while from a thread of its own: a read
// that the program cannot bound would otherwise hold the test for minutes.
class TFaultWatchdog {
public:
    TFaultWatchdog(TReceiverSimulator &sim, int afterMs)
        : thread([this, &sim, afterMs] {
              for (int waited = 0; waited < afterMs && !done; waited += 10)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!done)
                  sim.SetFault(TSimFault::None);
          })
    {
    }
    ~TFaultWatchdog()
    {
        done = true;
        thread.join();
    }
    TFaultWatchdog(const TFaultWatchdog &) = delete;
    TFaultWatchdog &operator=(const TFaultWatchdog &) = delete;

private:
    std::atomic<bool> done{false};
    std::thread thread;
};

// The longest time the event loop went without serving a timer.
class TLoopGapMeter {
public:
    TLoopGapMeter()
    {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, clock.restart()); });
        timer.start(20);
    }
    qint64 LongestMs() { return std::max(longest, clock.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

class LineFaultTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowNewWindow();
        if (HasFatalFailure())
            return;
        linkPath = HomePath("ttyDE3701").toStdString();
    }
    void TearDown() override
    {
        window.reset();   // the window closes its port before the simulator goes
        sim.reset();
        MainWindowFixture::TearDown();
        ResetServerConfig();
    }

    // A receiver on the line, offered under the same path however often it is started.
    void StartSim(const TSimConfig &config = {})
    {
        sim = std::make_unique<TReceiverSimulator>(config);
        ASSERT_TRUE(sim->Start(linkPath));
    }

    // Link settings and switches as power-on reads them from the file.
    void Configure(bool smeter)
    {
        CommParms.PortName = linkPath;
        CommParms.Speed = 9600;
        CommParms.Parity = 1;
        CommParms.Protocol = 0;
        CommParms.NumAddrChars = 0;
        CommParms.CRCEnabled = false;
        CommParms.NumRX = 1;
        CommParms.RXAddr[1] = 1;
        CurrentRXNumber = 1;
        RXAddress = 1;
        window->MSmeter->setChecked(smeter);
        window->MCONTBITE->setChecked(false);
        TCPServerPort = 0;   // any free port: tests may run side by side
        window->SaveConfig();
    }

    void Click() { QTest::mouseClick(window->SHSW, Qt::LeftButton); }

    // A power click whose wake-up fails: the time from the click to the one
    // failure question, answered with `answer`; -1 when no box came.
    qint64 ClickUntilTheFailureBox(TDlgResult answer)
    {
        TFaultWatchdog watchdog(*sim, 20000);
        QElapsedTimer t;
        qint64 clickToBox = -1;
        dialogs.answers = {answer};
        dialogs.onShow = [&](const TScriptedDialogs::TShown &) { clickToBox = t.elapsed(); };
        t.start();
        Click();
        dialogs.onShow = nullptr;
        EXPECT_EQ(dialogs.shown.size(), 1);
        if (dialogs.shown.size() != 1)
            return -1;
        EXPECT_EQ(dialogs.shown[0].text, "Failed to initialize communications.\nRetry?");
        return clickToBox;
    }

    void PowerOn()
    {
        Click();
        ASSERT_EQ(PanelState, Panel::Normal);
        ASSERT_EQ(window->MessageLines().last(), "Ready!");
    }

    bool LooksOff() const
    {
        return PanelState == Panel::Off && window->SHSW->y() != window->SHSWB2->y() &&
               window->LBMASTER->isHidden() && window->LBDISPLINE1->isHidden() &&
               !window->BUSB->isEnabled() && !window->DE3701Server->isListening() &&
               !window->TSmeter->isActive() && !window->Port() && SerHandle == 0;
    }

    int Logged(const QString &line) const { return window->MessageLines().count(line); }

    std::string linkPath;
    std::unique_ptr<TReceiverSimulator> sim;
};

}   // namespace

TEST_F(LineFaultTest, SlowNoiseMidSessionKeepsTheWindowAnsweringAndTheCommandBounded)
{
    StartSim();
    Configure(false);
    PowerOn();

    sim->SetFault(TSimFault::SlowNoise);   // one character every 250 ms, never a CR
    TFaultWatchdog watchdog(*sim, 20000);
    TLoopGapMeter gaps;
    window->MSGDblClick();
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(window->BLSB, Qt::LeftButton);
    const qint64 ms = t.elapsed();

    // Six attempts of at most 566 ms each (9600 baud), each followed by its log line.
    EXPECT_EQ(Logged("Command failed."), 1) << window->MessageLines().join(" | ").toStdString();
    EXPECT_LT(ms, 6 * 566 + 2500);
    EXPECT_LT(gaps.LongestMs(), 566 + 1000) << "the window answers between the attempts";
    EXPECT_FALSE(BusyFlag);
    EXPECT_EQ(PanelState, Panel::Normal) << "noise is no lost device";
}

TEST_F(LineFaultTest, SlowNoiseAtPowerOnFailsAfterTheWakeUpLimit)
{
    StartSim();
    Configure(false);
    sim->SetFault(TSimFault::SlowNoise);
    const qint64 clickToBox = ClickUntilTheFailureBox(TDlgResult::Closed);
    ASSERT_GE(clickToBox, 0);
    // One round of six attempts of 566 ms passes the 3 s.
    EXPECT_GE(clickToBox, 3000);
    EXPECT_LT(clickToBox, 6 * 566 + 3000);
    RecordProperty("ClickToFailureBoxMs", static_cast<int>(clickToBox));
    EXPECT_EQ(window->Port(), nullptr) << "closed before the question";
}

// Another receiver answering every wake-up frame at once: the wake-up keeps the
// pace of a silent receiver and the pane gets one line a round, not thousands.
TEST_F(LineFaultTest, WakeUpAnsweredFromAnotherAddressFailsAtTheLimitWithFewLines)
{
    TSimConfig config;
    config.numAddrChars = 1;
    StartSim(config);
    Configure(false);
    CommParms.NumAddrChars = 1;
    window->SaveConfig();
    sim->SetFault(TSimFault::WrongAddress);
    const qint64 clickToBox = ClickUntilTheFailureBox(TDlgResult::No);
    ASSERT_GE(clickToBox, 0);
    EXPECT_GE(clickToBox, 3000);
    EXPECT_LT(clickToBox, 6000);
    const QStringList log = window->MessageLines();
    const qsizetype wrong = log.filter(QRegularExpression("^Invalid address \\d+, expected 1$")).size();
    EXPECT_GE(wrong, 1);
    EXPECT_LE(wrong, 3) << "one line per round of attempts";
    EXPECT_LT(log.size(), 60) << log.join(" | ").toStdString();
}

TEST_F(LineFaultTest, VanishedDeviceTurnsThePanelOffAndTheNextClickTriesAgain)
{
    StartSim();
    Configure(true);   // the level poll meets the loss
    PowerOn();
    ASSERT_TRUE(window->TSmeter->isActive());
    ASSERT_TRUE(window->DE3701Server->isListening());

    QElapsedTimer t;
    t.start();
    sim.reset();   // the device goes: its pseudo-terminal is closed
    ASSERT_TRUE(QTest::qWaitFor([this] { return LooksOff(); }, 10000));
    const qint64 vanishToOff = t.elapsed();
    RecordProperty("VanishToOffLookMs", static_cast<int>(vanishToOff));
    EXPECT_LT(vanishToOff, 500 + 1500) << "one level poll, then the off look";
    EXPECT_EQ(Logged("Serial device lost."), 1);
    EXPECT_FALSE(BusyFlag);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // It stays off: nothing is tried on the dead line.
    QTest::qWait(700);
    EXPECT_TRUE(LooksOff());
    EXPECT_EQ(Logged("Serial device lost."), 1);

    // The device back: the next click powers on.
    StartSim();
    PowerOn();
    EXPECT_GT(SerHandle, 0);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->DE3701Server->isListening());
}

// The device going while a scan runs: the scan ends at its next step, without
// a point or a channel sent to the dead line, and the panel then turns off.
TEST_F(LineFaultTest, VanishedDeviceEndsAScanAndThenTurnsThePanelOff)
{
    for (const bool band : {true, false}) {
        SCOPED_TRACE(band ? "band scan" : "program-run channel scan");
        StartSim();
        Configure(false);
        PowerOn();
        window->MSGDblClick();
        TFSCAN bandScan;
        TFCHSCAN channelScan;
        std::size_t pointsAtLoss = 0;
        bool gone = false;
        TEventProbe probe([&] {
            if (gone || ReceiverOperationRunning())
                return;
            if (band ? bandScan.ScanSignalLevel->Points().Size() >= 3 : sim->Commands().size() >= 3) {
                gone = true;
                pointsAtLoss = bandScan.ScanSignalLevel->Points().Size();
                sim.reset();
            }
        });
        QElapsedTimer t;
        t.start();
        if (band) {
            bandScan.show();
            bandScan.IEFSTART->SetValue(7'000'000);
            bandScan.IEFSTOP->SetValue(7'100'000);
            bandScan.IEFSTEP->SetValue(1'000);
            bandScan.BSTARTScaNClick();
            EXPECT_FALSE(Activities().Running(TActivity::BandScan, &bandScan));
            EXPECT_EQ(bandScan.ScanSignalLevel->Points().Size(), pointsAtLoss);
        } else {
            for (std::size_t n = 0; n < 100; ++n)
                RXChannels[n] = RXState;
            RXChannels[3].ScanFlag = RXChannels[7].ScanFlag = true;
            window->MUSEPROGCH->setChecked(true);
            PanelState = Panel::Scanning;
            channelScan.show();
            channelScan.FSPDWELL->setValue(0.05);
            channelScan.BAPPLYClick();
            channelScan.BSTARTSTOPSCANClick();
            EXPECT_FALSE(ScanActive);
        }
        ASSERT_TRUE(gone);
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_TRUE(QTest::qWaitFor([this] { return LooksOff(); }, 5000));
        EXPECT_EQ(Logged("Serial device lost."), 1);
        // One failure at most: the command that met the loss; nothing is tried after it.
        EXPECT_LE(Logged("Command failed."), 1) << window->MessageLines().join(" | ").toStdString();
        window->MUSEPROGCH->setChecked(false);
    }
}

TEST_F(LineFaultTest, VanishedDeviceMetByAKeyCostsOneShortFailure)
{
    StartSim();
    Configure(false);   // no level poll: the next command meets the loss
    PowerOn();
    sim.reset();
    window->MSGDblClick();

    QElapsedTimer t;
    t.start();
    QTest::mouseClick(window->BUSB, Qt::LeftButton);
    EXPECT_LT(t.elapsed(), 500) << "no six attempts on a dead line";
    const QStringList log = window->MessageLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "Serial device lost.");
    EXPECT_EQ(log.count("Serial device lost."), 1);
    for (const QString &line : log)
        EXPECT_FALSE(line.startsWith("Command not acknowledged")) << line.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return LooksOff(); }, 5000));
}
