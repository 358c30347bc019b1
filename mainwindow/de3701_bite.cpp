// Built-in tests: the menu entries of the BITE procedures (their steps are
// the classes of biterun.h), RCL's end of a run, and the continuous BITE
// display.
#include <QAction>
#include <QTimer>

#include "core/program/activities.h"
#include "core/receiver/bitereply.h"
#include "core/receiver/commands.h"
#include "core/receiver/utestlist.h"
#include "mainwindow/biterun.h"
#include "mainwindow/de3701.h"

namespace {

bool BiteStartRefused() { return Activities().Admit(TEntry::BiteStart) == TAnswer::Refuse; }

}   // namespace

void TDE3701::SetBiteLook(bool alarm)
{
    QPalette p = LBBITE->palette();
    p.setColor(QPalette::WindowText, alarm ? QColor(Qt::red) : QColor(Qt::white));
    LBBITE->setPalette(p);
    QFont f = LBBITE->font();
    f.setBold(alarm);
    LBBITE->setFont(f);
}

// The timers' states when a run starts. A finished run that still waits for
// RCL keeps them off on its own account; its notes stand for the next run.
void TDE3701::NoteBiteTimers()
{
    if (PanelState == Panel::BiteDone)
        return;
    BiteSMeterWasOn = TSmeter->isActive();
    BiteTimerWasOn = TBITE->isActive();
}

void TDE3701::RestoreBiteTimers()
{
    if (BiteSMeterWasOn)
        TSmeter->start();
    else
        TSmeter->stop();
    if (BiteTimerWasOn)
        TBITE->start();
    else
        TBITE->stop();
}

void TDE3701::EndBite()
{
    BusyFlag = true;
    SendRcl();
    RXState = SavedRXState;
    RestoreBiteTimers();
    PanelState = Panel::Normal;
    GiveControlsBack();
    LBBITE->setText("");
    BiteStopFlag = true;
    BusyFlag = false;
}

void TDE3701::MBITEUCONFClick()
{
    if (BiteStartRefused())
        return;
    NoteBiteTimers();
    PanelState = Panel::BiteConfidence;
    FFBiteMode = false;
    DoBite(2);
}

void TDE3701::MFACTBITEClick()
{
    if (BiteStartRefused())
        return;
    NoteBiteTimers();
    PanelState = Panel::BiteFactory;
    FFBiteMode = false;
    LogMessage(tr("Press RCL to stop BITE."));
    if (PanelState == Panel::BiteFactory)
        DoBite(5);
}

void TDE3701::DoBite(int32_t level)
{
    if (BiteStartRefused())
        return;
    const TActivityScope run(TActivity::BiteRun);
    TBiteRun(*this, level).Run();
}

void TDE3701::MFFBITEClick()
{
    if (BiteStartRefused())
        return;
    const TActivityScope run(TActivity::BiteRun);
    TFaultFindingTest(*this).Run();
}

void TDE3701::MDETERRLISTClick()
{
    if (BiteStartRefused())
        return;
    const TActivityScope run(TActivity::BiteRun);
    TErrorList(*this).Run();
}

void TDE3701::TBITETimer()
{
    if (PanelState == Panel::Off || !TBITE->isActive() ||
        Activities().Admit(TEntry::BiteDisplayTick) == TAnswer::Refuse)
        return;
    const TActivityScope display(TActivity::BiteDisplay);
    BusyFlag = true;
    std::string test;
    if (Exchange(CMD_QBITE) && !RXReply.empty()) {
        if (const auto level = ReadBiteLevel(RXReply))
            RXState.BiteLevel = *level;
        if (const auto t = ReadBiteTest(RXReply)) {
            RXState.BiteTest = *t;
            test = BiteTestText(*t);
        }
    }
    if (Exchange(CMD_QFAULT) && !RXReply.empty())
        if (const auto code = ReadFaultCode(RXReply))
            RXState.FaultCode = *code;
    BusyFlag = false;
    // Switched off, or stopped by a run or a scan, while the exchanges ran events: the line is theirs.
    if (PanelState == Panel::Off || !TBITE->isActive())
        return;

    std::string line1, line2;
    LookupBiteTest(test, line1, line2);
    const TBiteResult result = BiteResultFor(RXState.FaultCode);
    if (result.Look == TBiteLook::Passed) {
        SetBiteLook(false);
        LBFAULT->hide();
    } else if (result.Look == TBiteLook::Serious) {
        SetBiteLook(true);
        LBFAULT->show();
    }
    LBBITE->setText(
        QString::fromStdString(BiteStatusText(RXState.BiteLevel, test, line1, line2, result.Text)));
}

void TDE3701::MCONTBITEClick()
{
    if (MCONTBITE->isChecked()) {
        TBITE->start();
    } else {
        TBITE->stop();
        LBBITE->setText("");
    }
}
