// The channel-scan and frequency-scan windows against the receiver simulator:
// Apply and its refusal, the receiver's own scans started and stopped, the
// program-run scan over flagged channels, and the closing steps.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "core/program/clock.h"
#include "tests/support/event_probe.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/scanwindows_fixture.h"
#include "windows/uchscan.h"
#include "windows/uenttestno.h"
#include "windows/ufrscan.h"

namespace {

bool Red(const QWidget *w) { return w->palette().color(QPalette::Text) == QColor(Qt::red); }

class ScanWindowsTest : public ReceiverFixture {
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        StartReceiver();
        if (HasFatalFailure())
            return;
        CommParms.Protocol = 0;   // no RTS pauses
        window->MUSEPROGCH->setChecked(false);
        window->MRESTSTATE->setChecked(false);
        ch = std::make_unique<TFCHSCAN>();
        fr = std::make_unique<TFFRSCAN>();
        sim->ClearLog();
    }
    void TearDown() override
    {
        ch.reset();
        fr.reset();
        ReceiverFixture::TearDown();
    }

    // As the panel's SCAN key and the menu entry do it.
    void OpenChannelScan()
    {
        PanelState = Panel::Scanning;
        ch->show();
    }
    void OpenFrequencyScan()
    {
        PanelState = Panel::Scanning;
        fr->show();
    }
    // Program channel n: its own frequency, so the receiver's commands tell which one was sent.
    static void ProgramChannels(std::initializer_list<int> flagged)
    {
        for (int n = 0; n < 100; ++n) {
            TRXState &c = RXChannels[std::size_t(n)];
            c = RXState;
            c.FreqHz = 1'000'000 + n * 1000;
            c.ScanFlag = false;
        }
        for (int n : flagged)
            RXChannels[std::size_t(n)].ScanFlag = true;
    }
    // The channels whose states reached the receiver, in order.
    std::vector<int> ChannelsSent() const
    {
        std::vector<int> r;
        for (const std::string &c : sim->Commands())
            if (c.starts_with("F"))
                r.push_back((std::stoi(c.substr(1)) - 1'000'000) / 1000);
        return r;
    }
    // Runs a program-run scan until `count` channels were sent, then presses Start again.
    std::vector<int> ProgramScan(std::size_t count)
    {
        ch->BAPPLYClick();
        EXPECT_FALSE(ch->BSTARTSTOPSCAN->isHidden());
        bool pressed = false;
        TEventProbe probe([&] {
            if (!pressed && ChannelsSent().size() >= count) {
                pressed = true;
                ch->BSTARTSTOPSCANClick();
            }
        });
        ch->BSTARTSTOPSCANClick();
        return ChannelsSent();
    }

    std::unique_ptr<TFCHSCAN> ch;
    std::unique_ptr<TFFRSCAN> fr;
};

}   // namespace

// ---- Channel scan

TEST_F(ScanWindowsTest, ReceiverRunApplySendsTheCorLevelAndTheScanParameters)
{
    OpenChannelScan();
    EXPECT_TRUE(ch->BSTARTSTOPSCAN->isHidden());
    ch->SPCHSTART->setValue(5);
    ch->SPCHEND->setValue(20);
    ch->FSPDWELL->setValue(0.5);
    ch->CBCOR->setCurrentIndex(1);
    ch->CBCORChange();
    ch->SPCORLEVEL->setValue(128);
    EXPECT_TRUE(ch->SPCORLEVEL->isEnabled());
    ch->BAPPLYClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"CORL128", "SCCH05,20,0.50,1"}));
    EXPECT_FALSE(ch->BSTARTSTOPSCAN->isHidden());
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");
    EXPECT_EQ(sim->State().scchDwell, 0.5);
    // A changed parameter must be applied again.
    ch->FSPDWELL->setValue(0.6);
    EXPECT_TRUE(ch->BSTARTSTOPSCAN->isHidden());
}

TEST_F(ScanWindowsTest, StopChannelNotAboveStartIsRefusedInBothModes)
{
    for (bool program : {false, true}) {
        window->MUSEPROGCH->setChecked(program);
        ch->hide();
        OpenChannelScan();
        ch->SPCHSTART->setValue(20);
        ch->SPCHEND->setValue(20);
        sim->ClearLog();
        ch->BAPPLYClick();
        EXPECT_TRUE(Red(ch->SPCHSTART)) << program;
        EXPECT_TRUE(Red(ch->SPCHEND)) << program;
        EXPECT_TRUE(Sent().empty()) << program;
        EXPECT_TRUE(ch->BSTARTSTOPSCAN->isHidden()) << program;
        // Editing the COR level (or either channel) gives both the default colour back.
        ch->SPCORLEVEL->setValue(ch->SPCORLEVEL->value() + 1);
        EXPECT_FALSE(Red(ch->SPCHSTART)) << program;
        EXPECT_FALSE(Red(ch->SPCHEND)) << program;
    }
}

TEST_F(ScanWindowsTest, ReceiverRunStartAndStopTheReceiversChannelScan)
{
    OpenChannelScan();
    ch->SPCHEND->setValue(99);
    ch->BAPPLYClick();
    sim->ClearLog();
    ch->BSTARTSTOPSCANClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SCAN2,0"}));
    EXPECT_TRUE(ScanActive);
    EXPECT_TRUE(window->LBSCAN->isVisibleTo(window.get()));
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Stop scan");
    EXPECT_EQ(PanelState, Panel::Scanning);
    EXPECT_EQ(sim->State().scanAction, 2);
    ch->BSTARTSTOPSCANClick();
    EXPECT_EQ(Sent().back(), "SCAN0,0");
    EXPECT_FALSE(ScanActive);
    EXPECT_FALSE(window->LBSCAN->isVisibleTo(window.get()));
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");

    ch->CBDIR->setCurrentIndex(1);
    ch->BSTARTSTOPSCANClick();
    EXPECT_EQ(Sent().back(), "SCAN2,1");

    // Another exchange running: the flag and the annunciator change, nothing is sent.
    ch->BSTARTSTOPSCANClick();
    sim->ClearLog();
    BusyFlag = true;
    ch->BSTARTSTOPSCANClick();
    EXPECT_TRUE(ScanActive);
    EXPECT_TRUE(window->LBSCAN->isVisibleTo(window.get()));
    ch->BSTARTSTOPSCANClick();
    EXPECT_FALSE(ScanActive);
    EXPECT_FALSE(window->LBSCAN->isVisibleTo(window.get()));
    BusyFlag = false;
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");
}

TEST_F(ScanWindowsTest, ProgramChannelsShowTheirPresetsAndNeverSendTheCorLevel)
{
    window->MUSEPROGCH->setChecked(true);
    ch->CBCOR->setCurrentIndex(1);
    ch->SPCHSTART->setValue(40);
    OpenChannelScan();
    EXPECT_EQ(ch->SPCHSTART->value(), 0);
    EXPECT_EQ(ch->SPCHEND->value(), 99);
    EXPECT_EQ(ch->FSPDWELL->value(), 1.0);
    EXPECT_EQ(ch->CBDIR->currentIndex(), 0);
    EXPECT_FALSE(ch->CBCOR->isEnabled());
    EXPECT_FALSE(ch->LBCORLEVEL->isEnabled());
    ch->BAPPLYClick();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ch->BSTARTSTOPSCAN->isHidden());
    EXPECT_DOUBLE_EQ(ch->ChDwell, 1.0 / 86400);
}

TEST_F(ScanWindowsTest, ProgramRunScanGoesThroughTheFlaggedChannelsAndWrapsAround)
{
    window->MUSEPROGCH->setChecked(true);
    OpenChannelScan();
    ProgramChannels({3, 7});
    ch->FSPDWELL->setValue(0.1);
    QElapsedTimer held;
    held.start();
    EXPECT_EQ(ProgramScan(3), (std::vector<int>{3, 7, 3}));
    // Each channel is held for the dwell before the next one goes out.
    EXPECT_GE(held.elapsed(), 200);
    EXPECT_FALSE(ScanActive);
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");
    EXPECT_EQ(PanelState, Panel::Scanning);
    EXPECT_EQ(sim->State().freqHz, 1'003'000);
}

TEST_F(ScanWindowsTest, ProgramRunScanInBothDirectionsOverAPartOfTheChannels)
{
    window->MUSEPROGCH->setChecked(true);
    OpenChannelScan();
    ProgramChannels({12, 15, 30});
    ch->SPCHSTART->setValue(10);
    ch->SPCHEND->setValue(20);
    ch->FSPDWELL->setValue(0.01);
    // Down from 10: 10 is not flagged, the count wraps to 20 and goes down.
    ch->CBDIR->setCurrentIndex(1);
    EXPECT_EQ(ProgramScan(3), (std::vector<int>{15, 12, 15}));
    sim->ClearLog();
    ch->CBDIR->setCurrentIndex(0);
    EXPECT_EQ(ProgramScan(3), (std::vector<int>{12, 15, 12}));
}

TEST_F(ScanWindowsTest, ProgramRunScanWithoutFlaggedChannelsEndsWithOneNote)
{
    window->MUSEPROGCH->setChecked(true);
    OpenChannelScan();
    ProgramChannels({50});
    ch->SPCHSTART->setValue(0);
    ch->SPCHEND->setValue(49);
    ch->BAPPLYClick();
    ch->BSTARTSTOPSCANClick();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ScanActive);
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");
    EXPECT_EQ(window->MessageLines().count("No channels with SCAN flag set found."), 1);
}

// Switched off or asked to exit during a program-run scan: the scan ends there
// instead of sending each further channel to a closed port, and the panel stays
// off for the next press of the power switch.
TEST_F(ScanWindowsTest, ProgramRunScanEndsWhenThePowerGoesOffOrTheProgramExits)
{
    struct Case {
        const char *name;
        std::function<void(TDE3701 &)> action;
    };
    const Case cases[] = {
        {"power switch", [](TDE3701 &w) { w.SHSWMouseUp(); }},
        {"exit", [](TDE3701 &w) { w.MExit->trigger(); }},   // "Really exit?" answered Yes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!window) {
            StartReceiver();
            ASSERT_FALSE(HasFatalFailure());
            CommParms.Protocol = 0;
        }
        window->MUSEPROGCH->setChecked(true);
        OpenChannelScan();
        ProgramChannels({3, 7});
        ch->FSPDWELL->setValue(0.05);
        ch->BAPPLYClick();
        window->MSGDblClick();
        bool acted = false, stopped = false;
        std::size_t afterAction = 0;
        QElapsedTimer since, all;
        all.start();
        TEventProbe probe([&] {
            // In the dwell, outside an exchange: the click acts at once.
            if (!acted && ChannelsSent().size() >= 1 && !ReceiverOperationRunning()) {
                acted = true;
                c.action(*window);
                afterAction = ChannelsSent().size();
                since.start();
            } else if (!stopped && ((acted && since.elapsed() > 1000) || all.elapsed() > 5000)) {
                stopped = true;   // a scan that went on: stop it so that the test ends
                ch->BSTARTSTOPSCANClick();
            }
        });
        ch->BSTARTSTOPSCANClick();
        EXPECT_EQ(ChannelsSent().size(), afterAction) << "channels sent after the action";
        EXPECT_FALSE(window->MessageLines().contains("Command failed."));
        EXPECT_FALSE(ScanActive);
        EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");
        ResetProcessExit();
        if (std::string(c.name) == "power switch") {
            EXPECT_EQ(PanelState, Panel::Off);
            // Start pressed on the off panel: nothing sent, the panel stays off.
            sim->ClearLog();
            ch->BSTARTSTOPSCANClick();
            EXPECT_TRUE(Sent().empty());
            EXPECT_FALSE(ScanActive);
            EXPECT_EQ(PanelState, Panel::Off);
            window->MUSEPROGCH->setChecked(false);
            ch->BSTARTSTOPSCANClick();
            EXPECT_TRUE(Sent().empty());
            EXPECT_FALSE(window->LBSCAN->isVisibleTo(window.get()));
            EXPECT_EQ(PanelState, Panel::Off);
        }
        window->ClosePort(false);
        sim->Stop();
        sim.reset();
        window.reset();
    }
}

TEST_F(ScanWindowsTest, DwellAppliedForTheReceiverIsStillSecondsWhenTheProgramScans)
{
    OpenChannelScan();
    ProgramChannels({3, 7});
    ch->SPCHEND->setValue(99);
    ch->FSPDWELL->setValue(0.05);
    ch->BAPPLYClick();
    window->MUSEPROGCH->setChecked(true);
    QElapsedTimer t;
    t.start();
    bool pressed = false;
    TEventProbe probe([&] {
        if (!pressed && ChannelsSent().size() >= 2) {
            pressed = true;
            ch->BSTARTSTOPSCANClick();
        }
    });
    ch->BSTARTSTOPSCANClick();
    EXPECT_EQ(ChannelsSent(), (std::vector<int>{3, 7}));
    EXPECT_LT(t.elapsed(), 60'000);   // not 0.05 days
}

TEST_F(ScanWindowsTest, CloseStopsTheScanAndReturnsThePanelToNormal)
{
    OpenChannelScan();
    ch->SPCHEND->setValue(99);
    ch->BAPPLYClick();
    ch->BSTARTSTOPSCANClick();
    sim->ClearLog();
    ch->BCLOSEClick();
    EXPECT_EQ(Sent(), WithStatus({"SCAN0,0"}));
    EXPECT_FALSE(ch->isVisible());
    EXPECT_FALSE(ScanActive);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(window->LBSCAN->isVisibleTo(window.get()));
    EXPECT_EQ(ch->BSTARTSTOPSCAN->text(), "Start Scan");

    // With the restore switch: the state saved before the scan goes back to the receiver.
    SavedRXState = RXState;
    SavedRXState.FreqHz = 5'000'000;
    window->MRESTSTATE->setChecked(true);
    OpenChannelScan();
    sim->ClearLog();
    ch->BCLOSEClick();
    EXPECT_EQ(SettingCommands(*sim).at(1), "F5000000");
    EXPECT_EQ(RXState.FreqHz, 5'000'000);
}

TEST_F(ScanWindowsTest, CloseAfterAProgramRunScanLeavesTheLastChannel)
{
    window->MUSEPROGCH->setChecked(true);
    OpenChannelScan();
    ProgramChannels({3, 7});
    ch->FSPDWELL->setValue(0.01);
    ProgramScan(2);
    sim->ClearLog();
    ch->BCLOSEClick();
    EXPECT_EQ(Sent(), WithStatus({}));   // no SCAN: the receiver ran no scan
    EXPECT_EQ(RXState.FreqHz, 1'007'000);
    EXPECT_EQ(PanelState, Panel::Normal);
}

TEST_F(ScanWindowsTest, CloseWithThePowerOffSendsNothing)
{
    OpenFrequencyScan();
    OpenChannelScan();
    window->ClosePort(false);
    PanelState = Panel::Off;
    ch->BCLOSEClick();
    fr->BCLOSEClick();
    EXPECT_FALSE(ch->isVisible());
    EXPECT_FALSE(fr->isVisible());
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_TRUE(Sent().empty());
}

// ---- Frequency scan

TEST_F(ScanWindowsTest, FrequencyScanApplySendsItsParametersExactly)
{
    struct Case {
        double start, stop, step, rate;
        int cor;
        const char *sent;
    };
    for (const Case &c : {Case{15, 30, 0.1, 0.01, 0, "SCFR15.000K,30.000K,0.1K,0.01K,0;"},
                          Case{15, 30000, 1.0, 0.5, 0, "SCFR15.000K,30000.000K,1.0K,0.50K,0;"},
                          Case{7000.125, 7100.5, 2.5, 12.34, 1, "SCFR7000.125K,7100.500K,2.5K,12.34K,1;"}}) {
        fr->hide();
        OpenFrequencyScan();
        fr->FSPSTART->setValue(c.start);
        fr->FSPSTOP->setValue(c.stop);
        fr->FSPSTEP->setValue(c.step);
        fr->FSPSWRATE->setValue(c.rate);
        fr->CBCOR->setCurrentIndex(c.cor);
        sim->ClearLog();
        fr->BAPPLYClick();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        EXPECT_FALSE(fr->BSTARTSTOPSCAN->isHidden());
        EXPECT_EQ(fr->BSTARTSTOPSCAN->text(), "Start Scan");
    }
    // Busy: nothing sent, and the Start button stays hidden.
    fr->FSPSTEP->setValue(0.2);
    sim->ClearLog();
    BusyFlag = true;
    fr->BAPPLYClick();
    BusyFlag = false;
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fr->BSTARTSTOPSCAN->isHidden());
}

TEST_F(ScanWindowsTest, FrequencyScanRefusesStartNotBelowStop)
{
    OpenFrequencyScan();
    fr->FSPSTART->setValue(10000);
    fr->FSPSTOP->setValue(10000);
    sim->ClearLog();
    fr->BAPPLYClick();
    EXPECT_TRUE(Red(fr->FSPSTART));
    EXPECT_TRUE(Red(fr->FSPSTOP));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fr->BSTARTSTOPSCAN->isHidden());
    fr->FSPSTEP->setValue(1.0);   // the step turns the start field black, not the stop field
    EXPECT_EQ(fr->FSPSTART->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(Red(fr->FSPSTOP));
    fr->FSPSTOP->setValue(20000);
    EXPECT_EQ(fr->FSPSTOP->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(ScanWindowsTest, FrequencyScanStartsAndStopsTheReceiversScan)
{
    OpenFrequencyScan();
    fr->BAPPLYClick();
    sim->ClearLog();
    fr->BSTARTSTOPSCANClick();
    EXPECT_EQ(fr->BSTARTSTOPSCAN->text(), "Stop scan");
    EXPECT_TRUE(ScanActive);
    EXPECT_TRUE(window->LBSCAN->isVisibleTo(window.get()));
    fr->BSTARTSTOPSCANClick();
    EXPECT_EQ(fr->BSTARTSTOPSCAN->text(), "Start Scan");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SCAN1,0", "SCAN0,0"}));
    // Only the direction changed: no new Apply needed, and it travels with "SCAN".
    fr->CBDIR->setCurrentIndex(1);
    EXPECT_FALSE(fr->BSTARTSTOPSCAN->isHidden());
    fr->BSTARTSTOPSCANClick();
    EXPECT_EQ(Sent().back(), "SCAN1,1");
    EXPECT_EQ(sim->State().scanAction, 1);
}

TEST_F(ScanWindowsTest, FrequencyScanCloseAlwaysStopsTheReceiversScan)
{
    OpenFrequencyScan();
    ScanActive = true;   // e.g. left set by the channel-scan window
    fr->BCLOSEClick();
    EXPECT_EQ(Sent(), WithStatus({"SCAN0,0"}));
    EXPECT_FALSE(fr->isVisible());
    EXPECT_FALSE(ScanActive);
    EXPECT_EQ(PanelState, Panel::Normal);

    // Close keeps the caption; the next show sets it.
    OpenFrequencyScan();
    fr->BAPPLYClick();
    fr->BSTARTSTOPSCANClick();
    fr->BCLOSEClick();
    EXPECT_EQ(fr->BSTARTSTOPSCAN->text(), "Stop scan");
    OpenFrequencyScan();
    EXPECT_EQ(fr->BSTARTSTOPSCAN->text(), "Start Scan");
    EXPECT_TRUE(fr->BSTARTSTOPSCAN->isHidden());
    // Showing either window clears the shared flag.
    ScanActive = true;
    ch->show();
    EXPECT_FALSE(ScanActive);
}

// ---- Closing by the frame

namespace {

enum class TScanKind { ProgramChannels, ReceiverChannels, ReceiverFrequencies };

struct TFrameCloseCase {
    const char *name;
    TScanKind kind;
};

void PrintTo(const TFrameCloseCase &c, std::ostream *os) { *os << c.name; }

// Closing the window by its title bar ends the scan the way Close does: the
// receiver stops, the saved state comes back, the panel and rig control are
// free again.
class ScanFrameClose : public ScanWindowsClientFixture,
                       public ::testing::WithParamInterface<TFrameCloseCase> {
protected:
    void SetUp() override
    {
        ScanWindowsClientFixture::SetUp();
        OpenWithClient();
        if (HasFatalFailure())
            return;
        window->MUSEPROGCH->setChecked(GetParam().kind == TScanKind::ProgramChannels);
        window->MRESTSTATE->setChecked(true);
    }
};

}   // namespace

TEST_P(ScanFrameClose, EndsTheScanAndGivesThePanelAndRigControlBack)
{
    const TScanKind kind = GetParam().kind;
    SavedRXState = RXState;   // 7 MHz, as before the scan
    QWidget *scanWindow =
        kind == TScanKind::ReceiverFrequencies ? static_cast<QWidget *>(fr.get()) : ch.get();
    // Opened as the user opens them: the SCAN key, the menu entry.
    if (kind == TScanKind::ReceiverFrequencies)
        window->MRXFREQSCAN->trigger();
    else
        window->BSCANClick();
    ASSERT_TRUE(scanWindow->isVisible());
    ASSERT_EQ(PanelState, Panel::Scanning);

    std::size_t sentAtClose = 0;
    if (kind == TScanKind::ProgramChannels) {
        for (int n = 0; n < 100; ++n) {
            RXChannels[std::size_t(n)] = RXState;
            RXChannels[std::size_t(n)].FreqHz = 2'000'000 + n * 1000;
            RXChannels[std::size_t(n)].ScanFlag = n == 3 || n == 7;
        }
        ch->FSPDWELL->setValue(0.05);
        ch->BAPPLYClick();
        // Closed among the events of the running scan, once it has tuned a channel.
        TEventProbe probe([&] {
            if (sentAtClose == 0 && ch->isVisible() && !SettingCommands(*sim).empty()) {
                sentAtClose = sim->Commands().size();
                ch->close();
            } else if (sentAtClose > 0 && sim->Commands().size() > sentAtClose + 40) {
                ScanActive = false;   // a scan the close did not end: failed, not hung
            }
        });
        ch->BSTARTSTOPSCANClick();   // returns when the scan has ended
        ASSERT_GT(sentAtClose, 0u);
        // Nothing after the close but the saved state and the status read.
        const std::vector<std::string> all = sim->Commands();
        for (std::size_t i = sentAtClose; i < all.size(); ++i)
            EXPECT_FALSE(all[i].starts_with("F2")) << "channel tuned after the close: " << all[i];
    } else {
        if (kind == TScanKind::ReceiverFrequencies) {
            fr->BAPPLYClick();
            fr->BSTARTSTOPSCANClick();
        } else {
            ch->SPCHEND->setValue(99);
            ch->BAPPLYClick();
            ch->BSTARTSTOPSCANClick();
        }
        ASSERT_NE(sim->State().scanAction, 0);
        EXPECT_EQ(client.Ask("F 7100000"), "RPRT -14");   // held while the scan runs
        sim->ClearLog();
        scanWindow->close();
        EXPECT_EQ(sim->Commands().at(0), "SCAN0,0");
        EXPECT_EQ(sim->State().scanAction, 0);
    }

    EXPECT_FALSE(scanWindow->isVisible());
    EXPECT_FALSE(ScanActive);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(window->LBSCAN->isVisibleTo(window.get()));
    EXPECT_TRUE(window->BFREQ->isEnabled());
    EXPECT_EQ(sim->State().freqHz, 7'000'000);   // "Restore previous state after scan"

    EXPECT_EQ(client.Ask("F 7100000"), "RPRT 0");
    EXPECT_EQ(sim->State().freqHz, 7'100'000);
    // The SCAN key opens the channel-scan window again.
    if (kind != TScanKind::ReceiverFrequencies) {
        window->BSCANClick();
        EXPECT_TRUE(ch->isVisible());
        EXPECT_EQ(PanelState, Panel::Scanning);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScanWindows, ScanFrameClose,
    ::testing::Values(TFrameCloseCase{"ProgramRunChannelScan", TScanKind::ProgramChannels},
                      TFrameCloseCase{"ReceiverChannelScan", TScanKind::ReceiverChannels},
                      TFrameCloseCase{"ReceiverFrequencyScan", TScanKind::ReceiverFrequencies}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {
using TwoScanWindows = ScanWindowsClientFixture;
using ScanWindowHold = ScanWindowsClientFixture;
}   // namespace

// One scan window at a time: while one holds the panel the other's opener
// does nothing, rig control stays refused changes until that window's Close,
// which restores the state from before it.
TEST_F(TwoScanWindows, TheSecondScanWindowWaitsForTheFirstsClose)
{
    OpenWithClient();
    ASSERT_FALSE(HasFatalFailure());
    window->MRESTSTATE->setChecked(true);
    SavedRXState = RXState;   // 7 MHz
    struct Case {
        const char *name;
        bool programChannels;
        bool frequencyScanFirst;
    };
    const Case cases[] = {
        {"channel scan, then the menu", false, false},
        {"program channel scan, then the menu", true, false},
        {"frequency scan, then the SCAN key", false, true},
        {"frequency scan, then the SCAN key for program channels", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->MUSEPROGCH->setChecked(c.programChannels);
        QWidget *first = c.frequencyScanFirst ? static_cast<QWidget *>(fr.get()) : ch.get();
        QWidget *second = c.frequencyScanFirst ? static_cast<QWidget *>(ch.get()) : fr.get();
        const std::function<void()> openFrequencyScan = [&] { window->MRXFREQSCAN->trigger(); };
        const std::function<void()> openChannelScan = [&] { window->BSCANClick(); };
        (c.frequencyScanFirst ? openFrequencyScan : openChannelScan)();
        ASSERT_TRUE(first->isVisible());
        EXPECT_EQ(client.Ask("F 7100000"), "RPRT -14");
        sim->ClearLog();
        (c.frequencyScanFirst ? openChannelScan : openFrequencyScan)();
        EXPECT_FALSE(second->isVisible());
        EXPECT_EQ(sim->Commands(), std::vector<std::string>{})
            << "the refused opener asks the receiver nothing";
        EXPECT_EQ(PanelState, Panel::Scanning);
        EXPECT_EQ(client.Ask("F 7100000"), "RPRT -14");
        EXPECT_EQ(sim->State().freqHz, 7'000'000);

        if (c.frequencyScanFirst)
            fr->BCLOSEClick();
        else
            ch->BCLOSEClick();
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_EQ(sim->State().freqHz, 7'000'000);   // "Restore previous state after scan"
        EXPECT_EQ(client.Ask("F 7100000"), "RPRT 0");
        EXPECT_EQ(sim->State().freqHz, 7'100'000);
        // Now the other one opens.
        (c.frequencyScanFirst ? openChannelScan : openFrequencyScan)();
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(client.Ask("F 7000000"), "RPRT -14");
        if (c.frequencyScanFirst)
            ch->BCLOSEClick();
        else
            fr->BCLOSEClick();
        ASSERT_EQ(client.Ask("F 7000000"), "RPRT 0");
        SavedRXState = RXState;
    }
}

// A BITE action would take the panel from a scan window in charge of it: the
// run ends with the panel normal while the window is still shown, so clients
// tune again, and the window's Close restores in the middle of a run. While
// either window holds the panel the BITE entries start nothing and are shown
// disabled, as is the opener of the other window; the Close gives them back.
TEST_F(ScanWindowHold, BiteEntriesStartNothingUntilTheScanWindowIsClosed)
{
    OpenWithClient();
    ASSERT_FALSE(HasFatalFailure());
    window->MUSEPROGCH->setChecked(false);
    window->MRESTSTATE->setChecked(true);
    SavedRXState = RXState;   // 7 MHz
    TFEntTestNo testNumber;
    bool asked = false;
    // An operator who leaves the test-number dialog at once, should it come.
    TEventProbe probe([&] {
        if (testNumber.isVisible()) {
            asked = true;
            testNumber.hide();
        }
    });
    // The entries offered as the user opens the menu.
    const auto offered = [&] {
        window->MOTHER->popup(QPoint(0, 0));
        QStringList on;
        for (QAction *a : {window->MBITEUCONF, window->MFACTBITE, window->MFFBITE, window->MDETERRLIST,
                           window->MRXFREQSCAN})
            if (a->isEnabled())
                on << a->objectName();
        window->MOTHER->hide();
        return on;
    };
    const QStringList all = {"MBITEUCONF", "MFACTBITE", "MFFBITE", "MDETERRLIST", "MRXFREQSCAN"};
    EXPECT_EQ(offered(), all);

    struct Case {
        const char *name;
        std::function<void()> open, close;
        QWidget *shown;
        QStringList offered;   // while it holds the panel
    };
    const Case cases[] = {
        {"channel scan", [&] { window->BSCANClick(); }, [&] { ch->BCLOSEClick(); }, ch.get(), {}},
        {"frequency scan",
         [&] { window->MRXFREQSCAN->trigger(); },
         [&] { fr->BCLOSEClick(); },
         fr.get(),
         {"MRXFREQSCAN"}},
    };
    const std::pair<const char *, void (TDE3701::*)()> entries[] = {
        {"confidence", &TDE3701::MBITEUCONFClick},
        {"factory", &TDE3701::MFACTBITEClick},
        {"fault finding", &TDE3701::MFFBITEClick},
        {"error list", &TDE3701::MDETERRLISTClick},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(c.shown->isVisible());
        EXPECT_EQ(offered(), c.offered);
        EXPECT_FALSE(window->BSCAN->isEnabled()) << "the SCAN key could open only the other window";
        sim->ClearLog();
        window->MSGDblClick();
        for (const auto &[name, entry] : entries) {
            SCOPED_TRACE(name);
            asked = false;
            (window.get()->*entry)();   // as a menu opened before the window would still offer it
            EXPECT_FALSE(asked) << "no test number asked";
            EXPECT_EQ(PanelState, Panel::Scanning);
            EXPECT_EQ(client.Ask("F 7103000"), "RPRT -14");
        }
        EXPECT_EQ(sim->Commands(), std::vector<std::string>{}) << "nothing sent to the receiver";
        EXPECT_EQ(window->MessageLines(), QStringList{});
        EXPECT_TRUE(c.shown->isVisible());

        c.close();
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_EQ(sim->State().freqHz, 7'000'000);   // "Restore previous state after scan"
        EXPECT_EQ(offered(), all);
        EXPECT_TRUE(window->BSCAN->isEnabled());
        EXPECT_EQ(client.Ask("F 7103000"), "RPRT 0");
        EXPECT_EQ(sim->State().freqHz, 7'103'000);
        ASSERT_EQ(client.Ask("F 7000000"), "RPRT 0");
        SavedRXState = RXState;
    }
}
