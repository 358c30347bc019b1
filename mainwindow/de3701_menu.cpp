// Main menu actions: receiver information, the scan flags, reading the
// receiver's channel list, the window openers and the option switches.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "core/program/activities.h"
#include "core/program/textpos.h"
#include "core/receiver/commands.h"
#include "core/receiver/displayformat.h"
#include "core/receiver/filters.h"
#include "core/receiver/paramformat.h"
#include "core/windows/rxinfo.h"
#include "core/windows/scansettings.h"
#include "mainwindow/de3701.h"
#include "windows/filelistbox.h"
#include "windows/uabout.h"
#include "windows/ufrscan.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/umanager.h"
#include "windows/urxinfo.h"
#include "windows/uscanwindow.h"
#include "windows/userparms.h"

namespace {

// Secondary windows are shown, never modal, and come to the front.
void ShowWindow(QWidget *w)
{
    // A null window is ignored.
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void SetIndex(QComboBox *box, int32_t index)
{
    // An index outside the box's items leaves the current selection as it was.
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

}   // namespace

void TDE3701::MRXINFOClick()
{
    if (!FRXINFO)
        return;
    // The receiver's identity and bandwidth table are turned into text lines, which replace the
    // info window's contents before it is shown.
    const TReceiverIdentity id{RXIdent, RXModel, RXSerial, RXFirmware, LinkParams};
    FRXINFO->MEMRXINFO->clear();
    for (const std::string &line : ReceiverInfoLines(id, BWTable))
        FRXINFO->MEMRXINFO->appendPlainText(QString::fromStdString(line));
    ShowWindow(FRXINFO);
}

void TDE3701::SetAllScanFlags(bool on)
{
    // Program channels get the flag in the local table; receiver channels get a single CHGF
    // command, and a missing reply is logged as not acknowledged.
    if (MUSEPROGCH->isChecked()) {
        for (int n = 0; n < TRXChannels::Count; ++n)
            RXChannels[n].ScanFlag = on;
    } else {
        Exchange(CMD_CHGF, FlagParam(on), {.OnNoReply = TNoReplyLog::NotAcknowledged});
    }
    UpdateLeftPanel();
}

void TDE3701::MSETALLSCFClick() { SetAllScanFlags(true); }
void TDE3701::MRESETALLSCFClick() { SetAllScanFlags(false); }

bool TDE3701::FrequencyScanRefused() const
{
    // A BITE level holds the panel until RCL: taking it for a scan would leave
    // the run's timers off and the receiver testing. One scan window at a
    // time: the channel-scan window holds the panel and rig control until its
    // Close, which restores the state from before it.
    const bool otherScanHoldsPanel = PanelState == Panel::Scanning && FFRSCAN && !FFRSCAN->isVisible();
    // Refused with no scan window, while a panel BITE runs, or while the panel is in Scanning with
    // this window hidden, which means the other scan window holds it.
    return !FFRSCAN || Activities().Running(TActivity::PanelBite) || otherScanHoldsPanel;
}

void TDE3701::EnableOtherFunctions()
{
    // Runs each time the Other menu is about to show, so the entries follow the current state. The
    // BITE entries are enabled unless a BITE start would be refused.
    const bool bite = Activities().Admit(TEntry::BiteStart) != TAnswer::Refuse;
    for (QAction *a : {MBITEUCONF, MFACTBITE, MFFBITE, MDETERRLIST})
        a->setEnabled(bite);
    MRXFREQSCAN->setEnabled(!FrequencyScanRefused());
}

void TDE3701::MRXFREQSCANClick()
{
    if (BusyFlag || FrequencyScanRefused())
        return;
    BusyFlag = true;
    // A field that does not read as a number leaves its control as it was, and says so.
    auto unreadable = [this] {
        LogMessage(tr("Scan setting not understood: %1").arg(QString::fromStdString(RXReply)));
    };
    // Each field of the scan-setting reply is optional: the fields that were read are applied, and
    // a partial reply is then logged once as not understood.
    if (Exchange(CMD_QSCFR)) {
        if (const auto s = ReadScanFreqSettings(RXReply)) {
            if (s->StartKHz)
                FFRSCAN->FSPSTART->setValue(*s->StartKHz);
            if (s->StopKHz)
                FFRSCAN->FSPSTOP->setValue(*s->StopKHz);
            if (s->StepKHz)
                FFRSCAN->FSPSTEP->setValue(*s->StepKHz);
            if (s->RateKHz)
                FFRSCAN->FSPSWRATE->setValue(*s->RateKHz);
            if (s->Cor)
                SetIndex(FFRSCAN->CBCOR, *s->Cor);
            if (!s->Complete())
                unreadable();
        }
    }
    BusyFlag = false;
    // The direction is read only when PosOf finds "SCAN" in the reply at a position above 0.
    if (Exchange(CMD_QSCAN) && PosOf("SCAN", RXReply) > 0) {
        if (const auto dir = ReadScanDirection(RXReply))
            SetIndex(FFRSCAN->CBDIR, *dir);
        else
            unreadable();
    }
    BusyFlag = false;
    if (Exchange(CMD_QCORL) && PosOf("CORL", RXReply) > 0) {
        int32_t level = 0;
        // ReadCorLevel reports whether the level could be read; if not, the spin box keeps its
        // value.
        if (ReadCorLevel(RXReply, level))
            FFRSCAN->SPCORL->setValue(level);
        else
            unreadable();
    }
    if (PanelState == Panel::Off)
        return;   // switched off while the queries ran
    GivePanelToScanWindow();
    ShowWindow(FFRSCAN);
    FFRSCAN->FSPSTART->setFocus();
}

void TDE3701::MUPFCHANLISTClick()
{
    // GetStatus overwrites RXState for each channel read, so the current state is kept here and
    // restored after the loop.
    const TRXState kept = RXState;
    // The port opening is recorded so the loop stops once the port is closed, lost or opened anew.
    const unsigned opening = PortOpening();
    BusyFlag = true;
    InputLock = true;
    DisableAllButtons();
    MOTHER->setEnabled(false);
    SHKNOB->setEnabled(false);
    SHKNOB1->setEnabled(false);
    // Only the timers that were running are started again at the end.
    const bool biteWasOn = TBITE->isActive(), meterWasOn = TSmeter->isActive();
    TBITE->stop();
    TSmeter->stop();

    std::optional<std::string> ack;
    // An acknowledgement means the receiver has entered the DLTA mode and now awaits RCL, even if
    // the exchange as a whole failed.
    const bool shown = Exchange(CMD_DLTA, {}, {.Ack = &ack, .Quiet = true});
    if (ack) {
        DltaActive = true;
        NoteReceiverAwaitsRcl();
    }
    if (shown) {
        LogMessage(tr("Reading channel list"));
        // The empty line is then overwritten with each channel's progress, so one log line counts
        // up.
        LogMessage(QString());
        for (int n = 0; n < TRXChannels::Count && ReceiverReachable(opening); ++n) {
            BusyFlag = true;
            if (!Exchange(CMD_CHAN, ChanParamBlank(n)))
                continue;
            GetStatus();
            RXChannels[n] = RXState;
            // The number is written with two digits: channel 5 reads "05".
            ReplaceLastMessageLine(tr("Read channel #") + QString::fromStdString(Format("%2.2d", {n})));
            DoMessages();
        }
    }
    SaveChanFile();   // in every case, also with the table as it was
    LogMessage(tr("Done."));
    // Switched off, lost or ending: a power-off or the exit has sent RCL while the line worked.
    if (ReceiverReachable(opening))
        SendRcl();

    RXState = kept;
    DltaActive = false;
    BusyFlag = false;
    InputLock = false;
    if (PanelState == Panel::Off)
        return;   // the power-off sequence has put the panel and the timers down
    // Controls, menu and knob come back only while the panel is still on.
    GiveControlsBack();
    MOTHER->setEnabled(true);
    SHKNOB->setEnabled(true);
    SHKNOB1->setEnabled(true);
    if (biteWasOn)
        TBITE->start();
    if (meterWasOn)
        TSmeter->start();
}

// The manager on one of its folders: Tag 0 states, 1 channel presets; the move
// button offered is the one towards the other folder.
static void ShowManager(const QString &title, const std::string &dir, int tag)
{
    if (!UMGR)
        return;
    UMGR->setWindowTitle(title);
    UMGR->TFLB->SetDirectory(QString::fromStdString(dir));
    SetTag(UMGR, tag);
    // Tag 0 shows the button that moves to channels, and tag 1 the button that moves to states.
    UMGR->SPMOVE2CH->setVisible(tag == 0);
    UMGR->SPMOVE2ST->setVisible(tag == 1);
    ShowWindow(UMGR);
}

void TDE3701::MMANSTClick() { ShowManager(tr("State manager"), StatesDir, 0); }
void TDE3701::MMANCHClick() { ShowManager(tr("Channel Manager"), ChannelsDir, 1); }

void TDE3701::MBSCANWClick() { ShowWindow(FSCAN); }
void TDE3701::MSERPARMSClick() { ShowWindow(FSerParms); }
void TDE3701::MABOUTClick() { ShowWindow(FAbout); }
void TDE3701::MMANClick() { ShowWindow(FMAN); }
void TDE3701::MGNULICClick() { ShowWindow(FGNU); }

void TDE3701::MLOCKRXClick()
{
    if (PanelState == Panel::Off)
        return;   // only the check mark; power-on sends what the file says
    std::optional<std::string> ack;
    // The check mark picks parameter "2" and its absence "1". An acknowledged command is logged
    // when no full reply came or the reply had text.
    const bool replied = Exchange(CMD_REM, MLOCKRX->isChecked() ? "2" : "1", {.Ack = &ack, .Quiet = true});
    if (ack && (!replied || !RXReply.empty()))
        LogMessage(NotAcknowledgedText() + QString::fromStdString(RXReply));
}

void TDE3701::MRFAMPXClick(QAction *sender)
{
    // The Tag is stored even with the panel off; only the exchange and the redraw are skipped.
    RXState.RFAmp = Tag(sender);
    if (PanelState == Panel::Off)
        return;
    BusyFlag = true;
    Exchange(CMD_RFAMP, DecimalParam(RXState.RFAmp), {.Parse = true});
    BusyFlag = false;
    UpdateRightPanel();
}

void TDE3701::MSmeterClick()
{
    if (MSmeter->isChecked()) {
        TSmeter->start();
        TSMDISP->start();
        // LevelReadEnabled follows the two meter timers, and the choice is saved.
        LevelReadEnabled = true;
    } else {
        TSmeter->stop();
        TSMDISP->stop();
        LevelReadEnabled = false;
        RXState.RFLevel = 255;   // no reading
    }
    SaveConfig();
}

void TDE3701::SetLCDColor(QAction *entry, const char *name, uint32_t colour)
{
    // The three colour entries act as one group: only the chosen one stays checked.
    for (QAction *a : {MBlack, MBlue, MYellow})
        a->setChecked(a == entry);
    LCDFontColor = colour;
    LCDColor = name;
    SetColors(LCDFontColor);
    SaveConfig();
}

void TDE3701::MBlackClick() { SetLCDColor(MBlack, "black", DisplayFormat::LCDBlack); }
void TDE3701::MBlueClick() { SetLCDColor(MBlue, "blue", DisplayFormat::LCDBlue); }
void TDE3701::MYellowClick() { SetLCDColor(MYellow, "yellow", DisplayFormat::LCDYellow); }

void TDE3701::MFONTMAGNClick(QAction *sender)
{
    // The magnification is saved before it is applied.
    FontMagnification = Tag(sender);
    SaveConfig();
    FontMagnify();
}

void TDE3701::MMAGALLFClick() { FontMagnify(); }

void TDE3701::MENALLClick()
{
    // The option is saved first; with no port open, nothing else changes.
    SaveConfig();
    if (!Port())
        return;
    if (MENALL->isChecked()) {
        EnableAllControls();
        EnableAllButtons();
    } else
        SetActiveButtons();
}

void TDE3701::MSHOWCClick() { SaveConfig(); }

void TDE3701::WireMenu()
{
    connect(MExit, &QAction::triggered, this, [this] { MExitClick(); });
    connect(MOTHER, &QMenu::aboutToShow, this, &TDE3701::EnableOtherFunctions);

    const std::pair<QAction *, void (TDE3701::*)()> entries[] = {
        {MRXINFO, &TDE3701::MRXINFOClick},
        {MSETALLSCF, &TDE3701::MSETALLSCFClick},
        {MRESETALLSCF, &TDE3701::MRESETALLSCFClick},
        {MUPFCHANLIST, &TDE3701::MUPFCHANLISTClick},
        {MBITEUCONF, &TDE3701::MBITEUCONFClick},
        {MFACTBITE, &TDE3701::MFACTBITEClick},
        {MFFBITE, &TDE3701::MFFBITEClick},
        {MDETERRLIST, &TDE3701::MDETERRLISTClick},
        {MRXFREQSCAN, &TDE3701::MRXFREQSCANClick},
        {MBSCANW, &TDE3701::MBSCANWClick},
        {MMANST, &TDE3701::MMANSTClick},
        {MMANCH, &TDE3701::MMANCHClick},
        {MSERPARMS, &TDE3701::MSERPARMSClick},
        {MLOCKRX, &TDE3701::MLOCKRXClick},
        {MSmeter, &TDE3701::MSmeterClick},
        {MCONTBITE, &TDE3701::MCONTBITEClick},
        {MBlack, &TDE3701::MBlackClick},
        {MBlue, &TDE3701::MBlueClick},
        {MYellow, &TDE3701::MYellowClick},
        {MMAGALLF, &TDE3701::MMAGALLFClick},
        {MENALL, &TDE3701::MENALLClick},
        {MSHOWC, &TDE3701::MSHOWCClick},
        {MABOUT, &TDE3701::MABOUTClick},
        {MMAN, &TDE3701::MMANClick},
        {MGNULIC, &TDE3701::MGNULICClick},
    };
    // Each entry in the table is connected to its handler with no argument.
    for (const auto &[entry, handler] : entries)
        connect(entry, &QAction::triggered, this, handler);
    // These entries need to know which action fired, so each lambda passes its own action.
    for (QAction *a : {MRFAMPOFF, MRFAMPON, MRFAMPAUTO})
        connect(a, &QAction::triggered, this, [this, a] { MRFAMPXClick(a); });
    for (QAction *a : {MMAG100, MMAG110, MMAG125, MMAG150, MMAG175, MMAG200})
        connect(a, &QAction::triggered, this, [this, a] { MFONTMAGNClick(a); });

    connect(TBITE, &QTimer::timeout, this, &TDE3701::TBITETimer);
    // The display also runs at once when it is switched on, after the handler that switched it.
    connect(TBITE, &TStartTimer::Started, this, &TDE3701::TBITETimer, Qt::QueuedConnection);
}
