/*
 * The channel-scan window takes start and stop channels, dwell time, direction and COR. It then
 * either lets the receiver scan its channels or steps through the program's own channel table. Any
 * change hides Start until Apply checks the values and sends them. The program scan loops with
 * events processed and stops when ScanActive clears, a scan can no longer run, or a newer run
 * starts. The scanRun counter numbers each run, so an older loop or dwell wait sees that it is
 * over.
 */
#include "windows/uchscan.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "core/program/clock.h"
#include "core/program/globals.h"
#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/de3701.h"
#include "windows/scancontrol.h"
#include "windows/windowplace.h"

namespace {
constexpr double SecondsPerDay = 86400;
constexpr int DwellPollMs = 5;   // events are processed at least this often while a channel is held
}   // namespace

TFCHSCAN::TFCHSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FCHSCAN");
    BuildForm();
    Wire();
    FCHSCAN = this;
}

TFCHSCAN::~TFCHSCAN()
{
    // Changing the run counter makes any scan loop or dwell of this window treat its run as over.
    ++scanRun;
    if (FCHSCAN == this)
        FCHSCAN = nullptr;
}

void TFCHSCAN::Wire()
{
    connect(BAPPLY, &QPushButton::clicked, this, &TFCHSCAN::BAPPLYClick);
    connect(BSTARTSTOPSCAN, &QPushButton::clicked, this, &TFCHSCAN::BSTARTSTOPSCANClick);
    connect(BCLOSE, &QPushButton::clicked, this, &TFCHSCAN::BCLOSEClick);
    connect(SPCHSTART, &QSpinBox::valueChanged, this, &TFCHSCAN::SPCHSTARTChange);
    connect(SPCHEND, &QSpinBox::valueChanged, this, &TFCHSCAN::SPCHENDChange);
    connect(SPCORLEVEL, &QSpinBox::valueChanged, this, &TFCHSCAN::SPCHENDChange);
    connect(FSPDWELL, &QDoubleSpinBox::valueChanged, this, &TFCHSCAN::FSPDWELLChange);
    // The user's choices; the opener's own selections change nothing here.
    connect(CBDIR, &QComboBox::activated, this, &TFCHSCAN::CBDIRChange);
    connect(CBCOR, &QComboBox::activated, this, &TFCHSCAN::CBCORChange);
}

// When checked, the program scans its own RXChannels table instead of asking the receiver to scan.
bool TFCHSCAN::ProgramChannels() const { return DE3701 && DE3701->MUSEPROGCH->isChecked(); }

// ---- Change handlers: a changed parameter must be applied before a scan starts.

void TFCHSCAN::SPCHSTARTChange()
{
    BSTARTSTOPSCAN->hide();
    SetFontColour(SPCHSTART);
    SetFontColour(SPCHEND);
}

void TFCHSCAN::SPCHENDChange() { SPCHSTARTChange(); }
void TFCHSCAN::FSPDWELLChange() { BSTARTSTOPSCAN->hide(); }
void TFCHSCAN::CBDIRChange() { BSTARTSTOPSCAN->hide(); }
void TFCHSCAN::EDDWELLChange() { BSTARTSTOPSCAN->hide(); }
void TFCHSCAN::EDSTARTCHChange() { BSTARTSTOPSCAN->hide(); }
void TFCHSCAN::EDSTOPCHChange() { BSTARTSTOPSCAN->hide(); }

void TFCHSCAN::CBCORChange()
{
    BSTARTSTOPSCAN->hide();
    // Index 1 turns COR on, and only then can the COR level be edited.
    const bool on = CBCOR->currentIndex() == 1;
    LBCORLEVEL->setEnabled(on);
    SPCORLEVEL->setEnabled(on);
}

// ---- Showing

void TFCHSCAN::FormShow()
{
    setWindowTitle(tr("Enter scan parameters"));
    LBSTART->setText(tr("Start channel"));
    LBSTOP->setText(tr("Stop channel"));
    LBDWELL->setText(tr("Dwell time"));
    LBDIR->setText(tr("Direction"));
    LBCOR->setText(tr("COR"));
    LBCORLEVEL->setText(tr("COR level"));
    BSTARTSTOPSCAN->setText(tr("Start Scan"));
    BAPPLY->setText(tr("Apply"));
    BCLOSE->setText(tr("Close"));

    const bool corOn = CBCOR->currentIndex() > 0;
    LBCORLEVEL->setEnabled(corOn);
    SPCORLEVEL->setEnabled(corOn);
    // A program-channel scan starts from all 100 channels, a one-second dwell and the first
    // direction, and COR is not offered.
    if (ProgramChannels()) {
        CBCOR->setEnabled(false);
        LBCORLEVEL->setEnabled(false);
        SPCHSTART->setValue(0);
        SPCHEND->setValue(99);
        FSPDWELL->setValue(1.0);
        CBDIR->setCurrentIndex(0);
    } else {
        CBCOR->setEnabled(true);
        LBCOR->setEnabled(true);
        LBCORLEVEL->setEnabled(corOn);
    }
    // Start stays hidden until Apply succeeds, and each show begins with no scan running.
    BSTARTSTOPSCAN->hide();
    ScanActive = false;
}

void TFCHSCAN::showEvent(QShowEvent *e)
{
    // Only a show the program requests recentres and resets the form. A spontaneous one from the
    // window system leaves both as they are.
    if (!e->spontaneous()) {
        CentreOnMainWindow(this);
        FormShow();
    }
    QWidget::showEvent(e);
}

// The frame's close does what Close does: hidden without it, the scan would
// go on and the panel would stay in scan mode with no way back.
void TFCHSCAN::closeEvent(QCloseEvent *e)
{
    e->ignore();   // Close hides the window; it lives on
    // Closing a window that is already hidden does nothing more.
    if (isVisible())
        BCLOSEClick();
}

// ---- Apply

void TFCHSCAN::BAPPLYClick()
{
    ChStart = SPCHSTART->value();
    ChStop = SPCHEND->value();
    ChDwell = FSPDWELL->value();
    // Index 0 of the direction box means upward.
    ChUp = CBDIR->currentIndex() == 0;
    // For example, start 10 and stop 10 is refused: both fields turn red and Start stays hidden.
    if (ChStop <= ChStart) {
        SetFontColour(SPCHSTART, Qt::red);
        SetFontColour(SPCHEND, Qt::red);
        return;
    }
    // A program scan stores the dwell in days, and DwellWait multiplies it back. For example, 1.0
    // s is stored as 1/86400 and waited as 1000 ms.
    dwellInDays = ProgramChannels();
    if (dwellInDays) {
        ChDwell /= SecondsPerDay;
    } else {
        // While another exchange runs, or with no main window, nothing is sent and Start stays
        // hidden.
        if (BusyFlag || !DE3701)
            return;
        BusyFlag = true;
        const TExchangeOptions options{.OnNoReply = TNoReplyLog::NotAcknowledged};
        DE3701->Exchange(CMD_CORL, DecimalParam(SPCORLEVEL->value()), options);
        // DE3701 is read again after the first exchange, since the main window may be gone by
        // then.
        if (DE3701)
            DE3701->Exchange(CMD_SCCH, SCCHParam(ChStart, ChStop, ChDwell, CBCOR->currentIndex() == 1),
                             options);
        // Here this method clears the flag itself after both exchanges.
        BusyFlag = false;
    }
    BSTARTSTOPSCAN->setText(tr("Start Scan"));
    BSTARTSTOPSCAN->show();
}

// ---- Start and stop

void TFCHSCAN::BSTARTSTOPSCANClick()
{
    if (!ProgramChannels()) {
        // Action 2 asks the receiver to scan channels.
        ToggleReceiverScan(2, CBDIR->currentIndex(), BSTARTSTOPSCAN);
        return;
    }
    if (!ScanMayRun()) {
        EndScanWithoutReceiver(BSTARTSTOPSCAN);
        return;
    }
    ScanActive = !ScanActive;
    BSTARTSTOPSCAN->setText(ScanActive ? tr("Stop scan") : tr("Start Scan"));
    DE3701->GivePanelToScanWindow();
    DE3701->DoMessages();
    // A second press, handled among the first one's events, only clears ScanActive.
    if (ScanActive)
        RunProgramScan();
}

// Holds the channel for the dwell time, letting events run all the while; a
// stop or a newer scan ends the hold at once.
void TFCHSCAN::DwellWait()
{
    const unsigned run = scanRun;
    const QPointer<TFCHSCAN> self(this);
    const int64_t start = Clock().ElapsedMs();
    // Applied for the receiver and started for the program: the dwell is still in seconds.
    const double ms = ChDwell * (dwellInDays ? SecondsPerDay : 1.0) * 1000;
    while (self && ScanMayRun() && ScanActive && run == scanRun && double(Clock().ElapsedMs() - start) < ms) {
        DE3701->DoMessages();
        Clock().SleepMs(DwellPollMs);
    }
}

void TFCHSCAN::RunProgramScan()
{
    // This run's number; a later Start or the destructor changes scanRun, which ends this loop.
    const unsigned run = ++scanRun;
    const QPointer<TFCHSCAN> self(this);
    auto going = [&] { return self && ScanMayRun() && ScanActive && run == scanRun; };
    // The bounds are clamped to 0..99 so they index RXChannels safely even when out of range.
    const int32_t first = std::clamp(ChStart, 0, 99), last = std::clamp(ChStop, 0, 99);
    const bool up = ChUp;
    int32_t c = first;
    while (going()) {
        // Only channels with their scan flag set are tuned; the others are passed over with no
        // dwell.
        if (RXChannels[std::size_t(c)].ScanFlag) {
            DE3701->PutChanString(QString::fromStdString(Format("%2.2d", {c})));
            // The channel's stored state becomes RXState and is restored on the receiver.
            RXState = RXChannels[std::size_t(c)];
            DE3701->RestoreState();
            // Checked again after restoring, so a stop during it ends the loop before the display
            // update and the dwell.
            if (!going())
                break;
            DE3701->UpdateDisplay();
            DE3701->DoMessages();
            DwellWait();
        }
        c += up ? 1 : -1;
        // At either end the channel wraps: going up it restarts at first, going down at last. For
        // example, with first 5 and last 8, going down from 5 gives 4, which wraps to 8.
        if (c > last || c < first) {
            // Each wrap checks the range for any flagged channel, so a range with none ends the
            // scan instead of looping with no dwell.
            bool anyFlagged = false;
            for (int32_t i = first; i <= last; ++i)
                anyFlagged = anyFlagged || RXChannels[std::size_t(i)].ScanFlag;
            if (!anyFlagged) {
                // Only a run still going changes the caption and logs the message.
                if (going()) {
                    ScanActive = false;
                    BSTARTSTOPSCAN->setText(tr("Start Scan"));
                    DE3701->LogMessage(tr("No channels with SCAN flag set found."));
                }
                break;
            }
            c = up ? first : last;
        }
    }
    // Switched off or exiting meanwhile: this scan is over, not paused.
    if (self && run == scanRun && ScanActive && !ScanMayRun())
        EndScanWithoutReceiver(BSTARTSTOPSCAN);
}

// ---- Close

void TFCHSCAN::BCLOSEClick()
{
    // A receiver scan gets SCAN stopped on close. A program scan only has ScanActive cleared,
    // which ends its loop.
    const bool receiverRun = !ProgramChannels();
    if (receiverRun)
        BSTARTSTOPSCAN->setText(tr("Start Scan"));
    CloseScanWindow(this, receiverRun, CBDIR->currentIndex());
}
