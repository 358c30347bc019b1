#include "windows/ufrscan.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "core/program/globals.h"
#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/de3701.h"
#include "windows/scancontrol.h"
#include "windows/windowplace.h"

TFFRSCAN::TFFRSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FFRSCAN");
    BuildForm();
    Wire();
    FFRSCAN = this;
}

TFFRSCAN::~TFFRSCAN()
{
    if (FFRSCAN == this)
        FFRSCAN = nullptr;
}

void TFFRSCAN::Wire()
{
    connect(BAPPLY, &QPushButton::clicked, this, &TFFRSCAN::BAPPLYClick);
    connect(BSTARTSTOPSCAN, &QPushButton::clicked, this, &TFFRSCAN::BSTARTSTOPSCANClick);
    connect(BCLOSE, &QPushButton::clicked, this, &TFFRSCAN::BCLOSEClick);
    connect(FSPSTART, &QDoubleSpinBox::valueChanged, this, &TFFRSCAN::FSPSTARTChange);
    connect(FSPSTOP, &QDoubleSpinBox::valueChanged, this, &TFFRSCAN::FSPSTOPChange);
    connect(FSPSTEP, &QDoubleSpinBox::valueChanged, this, &TFFRSCAN::FSPSTEPChange);
    connect(FSPSWRATE, &QDoubleSpinBox::valueChanged, this, &TFFRSCAN::FSPSWRATEChange);
    // The user's choice; the opener's own selection changes nothing here.
    connect(CBCOR, &QComboBox::activated, this, &TFFRSCAN::CBCORChange);
}

// ---- Change handlers: changed parameters must be applied before a scan starts.

void TFFRSCAN::FSPSTARTChange()
{
    BSTARTSTOPSCAN->hide();
    SetFontColour(FSPSTART, Qt::black);
}

void TFFRSCAN::FSPSTOPChange()
{
    BSTARTSTOPSCAN->hide();
    SetFontColour(FSPSTOP, Qt::black);
}

void TFFRSCAN::FSPSTEPChange() { FSPSTARTChange(); }
void TFFRSCAN::FSPSWRATEChange() { FSPSTARTChange(); }

void TFFRSCAN::CBCORChange()
{
    BSTARTSTOPSCAN->hide();
    const bool on = CBCOR->currentIndex() == 1;
    LBCORL->setEnabled(on);
    SPCORL->setEnabled(on);
}

// ---- Showing

void TFFRSCAN::FormShow()
{
    setWindowTitle(tr("Enter scan parameters"));
    LBSTART->setText(tr("Start frequency"));
    LBSTOP->setText(tr("Stop frequency"));
    LBSTEP->setText(tr("Frequency step"));
    LBSWRATE->setText(tr("Sweep rate"));
    LBDIR->setText(tr("Direction"));
    LBCOR->setText(tr("COR"));
    LBCORL->setText(tr("COR level"));
    BSTARTSTOPSCAN->setText(tr("Start Scan"));
    BAPPLY->setText(tr("Apply"));
    BCLOSE->setText(tr("Close"));
    BSTARTSTOPSCAN->hide();
    const bool corOn = CBCOR->currentIndex() > 0;
    LBCORL->setEnabled(corOn);
    SPCORL->setEnabled(corOn);
    ScanActive = false;
}

void TFFRSCAN::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        CentreOnMainWindow(this);
        FormShow();
    }
    QWidget::showEvent(e);
}

// The frame's close does what Close does: hidden without it, the scan would
// go on and the panel would stay in scan mode with no way back.
void TFFRSCAN::closeEvent(QCloseEvent *e)
{
    e->ignore();   // Close hides the window; it lives on
    if (isVisible())
        BCLOSEClick();
}

// ---- Apply, start and stop, close

void TFFRSCAN::BAPPLYClick()
{
    if (FSPSTART->value() >= FSPSTOP->value()) {
        SetFontColour(FSPSTART, Qt::red);
        SetFontColour(FSPSTOP, Qt::red);
        return;
    }
    if (BusyFlag || !DE3701)
        return;
    // The COR level goes with the channel scan only; this scan has none of its own.
    BusyFlag = true;
    DE3701->Exchange(CMD_SCFR,
                     SCFRParam(FSPSTART->value(), FSPSTOP->value(), FSPSTEP->value(), FSPSWRATE->value(),
                               CBCOR->currentIndex() == 1),
                     {.OnNoReply = TNoReplyLog::NotAcknowledged});
    BusyFlag = false;
    BSTARTSTOPSCAN->setText(tr("Start Scan"));
    BSTARTSTOPSCAN->show();
}

void TFFRSCAN::BSTARTSTOPSCANClick() { ToggleReceiverScan(1, CBDIR->currentIndex(), BSTARTSTOPSCAN); }

// The caption stays as it is; the next show sets it.
void TFFRSCAN::BCLOSEClick() { CloseScanWindow(this, true, CBDIR->currentIndex()); }
