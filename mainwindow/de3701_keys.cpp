// Front-panel keys, the panel modes they switch between and the keyboard shortcuts.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTimer>
#include <memory>

#include "core/program/activities.h"
#include "core/program/textconv.h"
#include "core/receiver/commands.h"
#include "core/receiver/knobmath.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/de3701.h"
#include "windows/uchscan.h"

namespace {

// Handles the receiver panel's front keys and keyboard shortcuts, moving PanelState between
// normal, frequency entry, BFO, channel recall and store, address, BITE and menu modes. Most keys
// open a mode that ENTER completes or RCL leaves. Several handlers return early while BusyFlag is
// set, so that their serial exchanges do not overlap. Channel keys work on the program's
// RXChannels table when MUSEPROGCH is checked, and on the receiver's own channels through its
// commands otherwise. Typed keys reach FormKeyPress through a TKeyPreview filter on each focusable
// child, which maps characters onto the same key handlers.
bool IsChannel(int32_t n) { return n >= 0 && n <= 99; }

QString ChanDigits(int32_t n) { return QString::fromStdString(ChanParamZero(n)); }

// The n characters from 1-based position p of a reply, as an integer.
bool IntAt(const std::string &s, std::size_t p, std::size_t n, int32_t &value)
{
    // Positions are 1-based, and p=0 or a p past the end fails; substr stops at the end, so
    // IntAt("CHAN07", 5, 2, v) reads "07" and gives 7.
    if (p < 1 || p - 1 >= s.size())
        return false;
    return TextToInt(s.substr(p - 1, n), value);
}

// The window sees every typed key before the focused control does, as the
// receiver panel's keyboard shortcuts must work whatever control has the focus.
class TKeyPreview : public QObject {
public:
    explicit TKeyPreview(TDE3701 *window) : QObject(window), w(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses that the activity tracker admits are handled; every other event passes
        // on untouched.
        if (event->type() != QEvent::KeyPress || Activities().Admit(TEntry::PreviewedKey) == TAnswer::Refuse)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->text().isEmpty())
            return false;
        // Only the first character is looked at; FormKeyPress sets it to null when it has consumed
        // the key.
        QChar key = ke->text().at(0);
        w->FormKeyPress(key);
        // A consumed key stops here and never reaches the control.
        if (key.isNull()) {
            ke->accept();
            return true;
        }
        // Not consumed: the control alone gets it; the window has already seen it.
        std::unique_ptr<QKeyEvent> copy(ke->clone());
        {
            // The clone is sent straight to the watched control inside a KeyForwarding scope, and
            // the original is then accepted, so the control sees the key only once.
            const TActivityScope forwarding(TActivity::KeyForwarding);
            QCoreApplication::sendEvent(watched, copy.get());
        }
        ke->accept();
        return true;
    }

private:
    TDE3701 *w;
};

}   // namespace

void TDE3701::BFREQClick()
{
    // A finished BITE waits for RCL with the timers off; an entry started then ends it as RCL would.
    if (PanelState == Panel::BiteDone)
        EndBite();
    PanelState = Panel::FreqEntry;
    LBWARN->show();
    // Tuning is locked during entry; EnterFrequency turns the template's leading '-' into '0'
    // before parsing.
    RXState.TuneEnabled = false;
    LBFAULT->hide();
    SetActiveButtons();
    PutRXString("-0000.000");
    LogMessage("Enter frequency in kHz.");
}

namespace {
enum class TChanOp { Recall, Store };
}

static void ChannelKey(TDE3701 &w, TChanOp op)
{
    w.LogMessage("Enter channel# (0..99) or use tuning knob or mouse wheel to select.");
    PanelState = op == TChanOp::Recall ? Panel::ChanRecall : Panel::ChanStore;
    // SavedRXState keeps the state from before the entry, so RCL can restore it and a
    // program-channel store can write it.
    SavedRXState = RXState;
    // With program channels no receiver command is sent; the display shows the table entry at
    // once.
    if (w.MUSEPROGCH->isChecked()) {
        ChanTarget = IsChannel(CurChannel) ? CurChannel : 0;
        w.PutChanString(ChanDigits(ChanTarget));
        RXState = RXChannels[ChanTarget];
        w.UpdateLeftPanel();
        w.DoMessages();
        BusyFlag = false;
        return;
    }
    // Receiver channels need serial exchanges, so while busy the mode is switched but nothing is
    // queried.
    if (BusyFlag)
        return;
    BusyFlag = true;
    if (w.Exchange(CMD_QCHAN)) {
        int32_t ch = 0;
        // The channel number is the two characters at position 5 of the reply; anything outside
        // 0..99 counts as a parse failure.
        if (IntAt(RXReply, 5, 2, ch) && IsChannel(ch)) {
            ChanTarget = ch;
            CurChannel = CurChanIdx = ch;
            ChanKnobPos = ch;
            w.PutChanString(ChanDigits(ChanTarget));
            w.UpdateLeftPanel();
            w.DoMessages();
        } else {
            w.LogMessage(TDE3701::ParseFailedText());
        }
    }
    // Own exchange: the receiver is in its channel display once it acknowledged DLTA, replied or not.
    if (w.SendCommand(CMD_DLTA, "")) {
        // Set on acknowledgement alone, before the reply is checked, so that RCL clears it
        // whatever follows.
        DltaActive = true;
        if (!w.GetReply())
            w.LogMessage(TDE3701::ReplyNotReceivedText());
        else if (w.Exchange(CMD_CHAN, ChanParamBlank(ChanTarget))) {
            w.GetStatus();
            if (!w.ParseStatus())
                w.LogMessage(TDE3701::ParseFailedText());
        }
    } else {
        w.LogMessage(TDE3701::CommandFailedText());
    }
    BusyFlag = false;
}

void TDE3701::BCHANClick() { ChannelKey(*this, TChanOp::Recall); }
void TDE3701::BSTOREClick() { ChannelKey(*this, TChanOp::Store); }

// The channel a recall or store acts on: the one the display shows, typed on the
// keypad or turned in with the knob or wheel; the last selected one otherwise.
static int32_t ShownChannel(const TDE3701 &w)
{
    int32_t n = 0;
    // A display text that is not a number in 0..99 falls back to CurChannel, and to 0 when that is
    // out of range as well.
    if (TextToInt(w.GetChanString().toStdString(), n) && IsChannel(n))
        return n;
    return IsChannel(CurChannel) ? CurChannel : 0;
}

// The receiver's scan settings into the channel-scan window: channels,
// dwell time, COR mode, direction and COR level. Fields that do not hold a
// number keep the window's previous values.
static void ReadScanSettings(TDE3701 &w)
{
    if (w.Exchange(CMD_QSCCH)) {
        const std::size_t at = RXReply.find("SCCH");
        if (at != std::string::npos && FCHSCAN) {
            // p is one past the match, so IntAt's 1-based offsets count from the S of SCCH; with
            // at=0 the start channel is characters 5 and 6.
            const std::size_t p = at + 1;
            int32_t v = 0;
            if (IntAt(RXReply, p + 4, 2, v) && IsChannel(v))
                FCHSCAN->SPCHSTART->setValue(v);
            if (IntAt(RXReply, p + 7, 2, v) && IsChannel(v))
                FCHSCAN->SPCHEND->setValue(v);
            double dwell = 0;
            // The dwell time is five characters taken with substr directly, and its decimal
            // separator is adjusted before conversion.
            if (p + 9 < RXReply.size() &&
                TextToDouble(TDE3701::AdjustDecimalSeparator(RXReply.substr(p + 9, 5)), dwell))
                FCHSCAN->FSPDWELL->setValue(dwell);
            // Index values are checked against the combo's item count, so an unknown code leaves
            // the current selection.
            if (IntAt(RXReply, p + 16, 1, v) && v >= 0 && v < FCHSCAN->CBCOR->count())
                FCHSCAN->CBCOR->setCurrentIndex(v);
        }
    }
    if (w.Exchange(CMD_QSCAN)) {
        const std::size_t at = RXReply.find("SCAN");
        int32_t v = 0;
        if (at != std::string::npos && FCHSCAN && IntAt(RXReply, at + 1 + 6, 1, v) && v >= 0 &&
            v < FCHSCAN->CBDIR->count())
            FCHSCAN->CBDIR->setCurrentIndex(v);
    }
    if (w.Exchange(CMD_QCORL)) {
        const std::size_t at = RXReply.find("CORL");
        int32_t v = 0;
        // The COR level is accepted only in 0..255.
        if (at != std::string::npos && FCHSCAN && IntAt(RXReply, at + 1 + 4, 3, v) && v >= 0 && v <= 255)
            FCHSCAN->SPCORLEVEL->setValue(v);
    }
}

void TDE3701::BSCANClick()
{
    // With program channels SCAN never talks to the receiver: in normal mode it opens the scan
    // window, and during channel entry it toggles the shown channel's scan flag in the table.
    if (MUSEPROGCH->isChecked()) {
        if (PanelState == Panel::Normal) {
            GivePanelToScanWindow();
            if (FCHSCAN) {
                FCHSCAN->show();
                FCHSCAN->SPCHSTART->setFocus();
            }
        } else if (PanelState == Panel::ChanRecall || PanelState == Panel::ChanStore) {
            ChanTarget = ShownChannel(*this);
            TRXState &ch = RXChannels[ChanTarget];
            ch.ScanFlag = !ch.ScanFlag;
            LBSCAN->setVisible(ch.ScanFlag);
        }
        return;
    }
    if (PanelState == Panel::Normal) {
        SetActiveButtons();
        SavedRXState = RXState;
        // When busy, the button states and SavedRXState are already updated, but the scan window
        // is neither filled nor shown.
        if (BusyFlag)
            return;
        BusyFlag = true;
        ReadScanSettings(*this);
        BusyFlag = false;
        if (FCHSCAN) {
            FCHSCAN->show();
            FCHSCAN->SPCHSTART->setFocus();
        }
        GivePanelToScanWindow();
    } else if (PanelState == Panel::ChanRecall) {
        LBSCAN->setVisible(LBSCAN->isHidden());
        // No reply is read: the link takes it off the line before the next command.
        if (!SendCommand(CMD_FLG, FlagParam(!LBSCAN->isHidden())))
            LogMessage(CommandFailedText());
    }
}

void TDE3701::BDigitClick(int digit)
{
    // Digits are ignored while busy; otherwise they take the same path as a typed digit, so 7
    // becomes "7".
    if (BusyFlag)
        return;
    KeyboardHandler(QString(QChar('0' + digit)));
}

void TDE3701::BBFOClick()
{
    // BFO adjust opens only from normal mode; ENTER then returns to normal without sending
    // anything.
    if (PanelState != Panel::Normal)
        return;
    PanelState = Panel::BFOAdjust;
    RXState.TuneEnabled = false;
    LBBFO->show();
    LBLOCK->hide();
    LogMessage("Set BFO frequency.");
    SetActiveButtons();
}

void TDE3701::BENTERClick()
{
    if (PanelState == Panel::Off)
        return;   // nothing to complete while the receiver is off
    // Held for the whole completion and cleared at the end; a rejected address clears it early.
    BusyFlag = true;
    switch (PanelState) {
    case Panel::FreqEntry: EnterFrequency(); break;
    case Panel::BFOAdjust: PanelState = Panel::Normal; break;
    case Panel::ChanRecall: EnterChannelRecall(); break;
    case Panel::ChanStore: EnterChannelStore(); break;
    case Panel::BiteConfidence:
    case Panel::BiteFaultFinding:
    case Panel::BiteFactory:
    case Panel::BiteFailed:
    case Panel::BiteDone:
        // A run waiting for the operator must not be left waiting once the panel is back in normal mode.
        EndBite();
        break;
    case Panel::AddrEntry:
        if (!EnterAddress()) {
            BusyFlag = false;
            return;   // the entry stays on the display for another try
        }
        break;
    default:
        // Any other mode, the menu pages and address display included, returns to normal and
        // refreshes the right panel.
        PanelState = Panel::Normal;
        UpdateRightPanel();
        break;
    }
    UpdateDisplay();
    SetActiveButtons();
    BusyFlag = false;
}

void TDE3701::EnterFrequency()
{
    QString s = GetRxstring();
    // Only the first '-' is replaced: "-0145.500" becomes "00145.500", which gives 145500 Hz.
    const qsizetype p = s.indexOf(QChar('-'));
    if (p >= 0)
        s[p] = QChar('0');
    int32_t hz = 0;
    // Nearest Hz of a three-decimal kHz text is its exact value.
    if (KHzTextToHz(s.toStdString(), hz) && hz >= 0 && hz <= MaxFreqHz) {
        RXState.FreqHz = hz;
        SetRXFreq();
    } else {
        LogMessage("RX can't tune to that frequency.");
    }
    // The panel returns to normal even when the frequency was rejected.
    PanelState = Panel::Normal;
}

void TDE3701::EnterChannelRecall()
{
    ChanTarget = ShownChannel(*this);
    if (!MUSEPROGCH->isChecked()) {
        EnterReceiverChannel(CMD_CHAN);
        return;
    }
    // The table entry replaces RXState with tuning locked, and RestoreState sends it to the
    // receiver.
    RXState = RXChannels[ChanTarget];
    RXState.TuneEnabled = false;
    UpdateDisplay();
    RestoreState();
    CurChannel = CurChanIdx = ChanTarget;
    PanelState = Panel::Normal;
}

void TDE3701::EnterChannelStore()
{
    ChanTarget = ShownChannel(*this);
    if (!MUSEPROGCH->isChecked()) {
        EnterReceiverChannel(CMD_STRE);
        return;
    }
    // The state from before the entry began, not the channel shown meanwhile.
    RXChannels[ChanTarget] = SavedRXState;
    // The scan flag is taken from the SCAN label, which SCAN may have toggled during the entry.
    RXChannels[ChanTarget].ScanFlag = !LBSCAN->isHidden();
    RXState = SavedRXState;
    RXState.TuneEnabled = false;
    UpdateDisplay();
    CurChannel = CurChanIdx = ChanTarget;
    PanelState = Panel::Normal;
}

// A receiver channel: its channel display ended, then recalled or stored. The
// entry stays when the receiver does not take it.
void TDE3701::EnterReceiverChannel(const char *command)
{
    // Updated before the receiver answers, so it changes even when the command fails.
    CurChannel = CurChanIdx = ChanTarget;
    // RCL leaves the channel display that DLTA opened; its outcome is not checked.
    Exchange(CMD_RCL);
    if (Exchange(command, ChanParamZero(ChanTarget))) {
        GetStatus();
        if (!ParseStatus())
            LogMessage(ParseFailedText());
        UpdateDisplay();
        // Only a command the receiver takes returns the panel to normal.
        PanelState = Panel::Normal;
    }
}

// The address typed in for the selected receiver: power-off, the new address
// saved, power-on. False when the entry is no address.
bool TDE3701::EnterAddress()
{
    int32_t n = 0;
    // Only 0..99 is accepted; anything else keeps the entry for another try.
    if (!TextToInt(GetAddrString().toStdString(), n) || n < 0 || n > 99)
        return false;
    PanelState = Panel::Normal;
    BusyFlag = false;
    SHSWMouseUp();
    // The address is stored only when CurrentRXNumber indexes RXAddr; RXAddress is set in either
    // case.
    if (CurrentRXNumber >= 0 && CurrentRXNumber < int32_t(CommParms.RXAddr.size()))
        CommParms.RXAddr[static_cast<std::size_t>(CurrentRXNumber)] = n;
    RXAddress = n;
    SaveConfig();
    SHSWMouseUp();
    return true;
}

void TDE3701::BRCLClick()
{
    switch (PanelState) {
    case Panel::ChanRecall:
    case Panel::ChanStore:
        // Leaves the channel display and drops the entry, restoring the state from before it.
        Exchange(CMD_RCL);
        PanelState = Panel::Normal;
        DltaActive = false;
        RXState = SavedRXState;
        UpdateDisplay();
        BusyFlag = false;
        break;
    case Panel::BiteConfidence:
    case Panel::BiteFaultFinding:
    case Panel::BiteFactory:
    case Panel::BiteDone: EndBite(); break;
    case Panel::BiteFailed:
        if (BusyFlag)
            return;
        BusyFlag = true;
        // Sends BITE with the current level and the next test, then marks the run to stop.
        Exchange(CMD_BITE, BiteParam(BiteLevelStr, NextTestStr));
        BiteStopFlag = true;
        BusyFlag = false;
        break;
    case Panel::AddrEntry:
        UpdateDisplay();
        PanelState = Panel::Normal;
        BusyFlag = false;
        break;
    case Panel::Menu:
    // Every menu page returns to normal and resets to page 1.
    case Panel::Menu + 1:
    case Panel::Menu + 2:
    case Panel::Menu + 3:
    case Panel::MenuLast:
        PanelState = Panel::Normal;
        MenuPage = 1;
        UpdateDisplay();
        break;
    default: BusyFlag = false; break;
    }
}

void TDE3701::BADDRClick()
{
    // ADDR steps from normal to address display, then to address entry, then back to display; in
    // other modes it does nothing.
    switch (PanelState) {
    case Panel::Normal:
        PanelState = Panel::AddrDisplay;
        UpdateLeftPanel();
        break;
    case Panel::AddrDisplay:
        PanelState = Panel::AddrEntry;
        LBWARN->show();
        PutAddrString(" _");
        LogMessage("Enter RX address, ENTER when done, RCL to exit");
        break;
    case Panel::AddrEntry:
        LBWARN->hide();
        PanelState = Panel::AddrDisplay;
        UpdateLeftPanel();
        break;
    default: break;
    }
}

void TDE3701::BREMClick()
{
    BusyFlag = true;
    if (PanelState == Panel::Normal) {
        const bool remote = !RemoteActive;
        // Switching off sends 0; switching on sends 2 when MLOCKRX is checked and 1 otherwise.
        // RemoteActive changes only when the receiver acknowledges.
        const int32_t mode = !remote ? 0 : MLOCKRX->isChecked() ? 2 : 1;
        if (Exchange(CMD_REM, DecimalParam(mode), {.OnNoReply = TNoReplyLog::NotAcknowledged})) {
            RemoteActive = remote;
            LBREMOTE->setVisible(remote);
        }
    }
    // On every press, status is polled while remote is active and the panel is on.
    if (PanelState != Panel::Off && RemoteActive) {
        GetStatus();
        if (!ParseStatus())
            LogMessage(ParseFailedText());
        UpdateDisplay();
    }
    BusyFlag = false;
}

void TDE3701::BMETERClick()
{
    // Flipped locally only; no command is sent.
    RXState.MeterMode = !RXState.MeterMode;
    UpdateCenterPanel();
}

void TDE3701::ShowMenuNotImplemented(int)
{
    LBDISPLINE1->setText("    Menu system     ");
    LBDISPLINE2->setText("not yet implemented ");
    LogMessage("Press RCL to continue.");
}

void TDE3701::BMENUClick()
{
    // In any menu state PanelState stays the same and only the page advances, wrapping 6 to 1: 5,
    // then 6, then 1.
    if (PanelState >= Panel::Menu) {
        MenuPage = MenuPage >= 6 ? 1 : MenuPage + 1;
    } else {
        MenuPage = 1;
        PanelState = Panel::Menu;
        UpdateRightPanel();
    }
    ShowMenuNotImplemented(MenuPage);
}

void TDE3701::BRUNHClick() { LogMessage("No remote command for RUN/HOLD key."); }

// The receiver has no remote equivalent of the M keys.
void TDE3701::BM1Click() {}
void TDE3701::BM2Click() {}
void TDE3701::BM3Click() {}
void TDE3701::BM4Click() {}

void TDE3701::BLSClick()
{
    if (BusyFlag)
        return;
    BusyFlag = true;
    const bool mute = !RXState.MuteOn;
    // No reply is read: the link takes it off the line before the next command.
    if (SendCommand(CMD_MUTE, FlagParam(mute))) {
        // MuteOn changes only after the send succeeds.
        RXState.MuteOn = mute;
        if (mute)
            LogMessage("WARNING: audio muted!");
    } else {
        LogMessage(CommandFailedText());
    }
    BusyFlag = false;
    UpdateCenterPanel();
}

void TDE3701::FormKeyPress(QChar &Key)
{
    // Refused, panel-off and spin-edit-focus keys are returned without clearing Key, so the
    // preview filter passes them on to the control unchanged.
    if (Activities().Admit(TEntry::PanelKey) == TAnswer::Refuse || PanelState == Panel::Off ||
        SPFREQ->hasFocus())
        return;
    if (PanelState == Panel::AddrEntry) {
        KeyboardHandler(QString(Key));
        return;   // left to the focused control as well
    }
    // Lower-cased, so 'A' and 'a' reach the same case.
    const QChar c = Key.toLower();
    // Cleared before dispatch, so every key past this point, even one no case handles, is consumed
    // by the preview filter.
    Key = QChar();
    switch (c.unicode()) {
    case '\r': BENTERClick(); break;
    case '*':
        if (RXState.TuneEnabled)
            BFREQClick();
        else
            LogMessage("Tuning disabled.");
        break;
    case '+':
        // The 64-bit sum keeps int32 from overflowing; a step past MaxFreqHz, or below 0 in the
        // '-' case, is ignored.
        if (RXState.TuneEnabled && int64_t(RXState.FreqHz) + RXState.TuneStep <= MaxFreqHz) {
            RXState.FreqHz += RXState.TuneStep;
            SetRXFreq();
            UpdateDisplay();
        }
        break;
    case '-':
        if (RXState.TuneEnabled && int64_t(RXState.FreqHz) - RXState.TuneStep >= 0) {
            RXState.FreqHz -= RXState.TuneStep;
            SetRXFreq();
            UpdateDisplay();
        }
        break;
    case '.': BSQLClick(); break;
    case '/':
        // '/' moves to the next tuning step; a step of -1 disables tuning.
        RXState.TuneStep = Knob::NextKeyboardStep(RXState.TuneStep);
        RXState.TuneEnabled = RXState.TuneStep != -1;
        UpdateDisplay();
        break;
    case 'a': BAMClick(); break;
    case 'b':
        // 'b' re-sends the current state to the receiver.
        RestoreState();
        UpdateDisplay();
        break;
    case 'c': BCWClick(); break;
    case 'f':
        // 'f' toggles: in FM it selects FSK, and in any other mode it selects FM.
        if (RXState.Mode == RxMode::FM)
            BFSKClick();
        else
            BFMClick();
        break;
    case 'i': BISBClick(); break;
    case 'l': BLSBClick(); break;
    case 'r': BRCLClick(); break;
    case 'u': BUSBClick(); break;
    default:
        if (c >= QChar('0') && c <= QChar('9'))
            BDigitClick(c.unicode() - '0');
        break;
    }
}

void TDE3701::WireKeys()
{
    // BPLMI is wired to B0Click.
    const std::pair<TJButton *, void (TDE3701::*)()> keys[] = {
        {BREM, &TDE3701::BREMClick},     {BADDR, &TDE3701::BADDRClick}, {BFREQ, &TDE3701::BFREQClick},
        {BCHAN, &TDE3701::BCHANClick},   {BSCAN, &TDE3701::BSCANClick}, {BSTORE, &TDE3701::BSTOREClick},
        {BPLMI, &TDE3701::B0Click},      {BRCL, &TDE3701::BRCLClick},   {BBFO, &TDE3701::BBFOClick},
        {BENTER, &TDE3701::BENTERClick}, {BM1, &TDE3701::BM1Click},     {BM2, &TDE3701::BM2Click},
        {BM3, &TDE3701::BM3Click},       {BM4, &TDE3701::BM4Click},     {BMETER, &TDE3701::BMETERClick},
        {BMENU, &TDE3701::BMENUClick},   {BRUNH, &TDE3701::BRUNHClick}, {BLS, &TDE3701::BLSClick},
    };
    for (const auto &[key, handler] : keys)
        connect(key, &TJButton::clicked, this, handler);
    for (int d = 0; d <= 9; ++d)
        connect(BDigits[static_cast<std::size_t>(d)], &TJButton::clicked, this,
                [this, d] { BDigitClick(d); });

    auto *preview = new TKeyPreview(this);
    // Only children that exist at this call and can take focus get the filter.
    for (QWidget *c : Client->findChildren<QWidget *>())
        if (c->focusPolicy() != Qt::NoFocus)
            c->installEventFilter(preview);
}
