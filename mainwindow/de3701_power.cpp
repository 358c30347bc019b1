// Power-on and power-off: bringing the receiver under remote control and
// handing it back, and switching to another receiver on the same line.
#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "core/program/activities.h"
#include "core/receiver/commands.h"
#include "core/receiver/filters.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"

namespace {

// Marks the delivery of user input to the receiver selector. Only a value
// change made while it is marked switches receivers; the program's own
// setValue (configuration read, link dialog) never does.
class TSelectorInputWatch : public QObject {
public:
    explicit TSelectorInputWatch(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::FocusOut:   // a typed number is taken when the selector loses the focus
        case QEvent::Timer:      // auto-repeat of a held arrow
            break;
        default: return false;
        }
        if (Activities().Admit(TEntry::SelectorEvent) == TAnswer::Refuse)
            return false;
        // Deliver it here so the mark covers exactly this event. The event's
        // accepted state is kept, so Qt still propagates an ignored key.
        const TActivityScope marked(TActivity::SelectorInput);
        watched->event(e);
        return true;
    }
};

// Power-on's queries: command, reply and parse; a failure is logged and the sequence goes on.
const TExchangeOptions PowerOnQuery{.Parse = true};

void SetPanelColor(QFrame *panel, uint32_t bgr)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ColorFromBGR(bgr));
    panel->setPalette(pal);
}

}   // namespace

void TDE3701::WirePower()
{
    for (TShape *s : {SHSWB2, SHSW})
        connect(s->Events(), &TMouseSignals::MouseUp, this,
                [this](QWidget *, Qt::MouseButton, QPoint) { SHSWMouseUp(); });

    // A receiver number is taken when it is complete, not digit by digit.
    SPRXNUM->setKeyboardTracking(false);
    auto *watch = new TSelectorInputWatch(this);
    SPRXNUM->installEventFilter(watch);
    if (QLineEdit *edit = SPRXNUM->findChild<QLineEdit *>())
        edit->installEventFilter(watch);
    connect(SPRXNUM, &QSpinBox::valueChanged, this, [this](int) {
        if (Activities().Running(TActivity::SelectorInput))
            SPRXNUMChange();
    });
}

void TDE3701::SHSWMouseUp()
{
    TActivities &activities = Activities();
    if (activities.Admit(TEntry::PowerClick) == TAnswer::Refuse)
        return;
    // A click asks for the other state: of the lever while a sequence moves
    // it, of the panel otherwise. While the receiver is in use it waits and
    // is taken when that has ended; a second click before then asks for the
    // same (the lever has not moved) and adds nothing: one switch.
    const bool on = activities.Running(TActivity::PowerSequence) ? !leverOn : PanelState == Panel::Off;
    activities.Cancel(TEntry::PowerSwitchOn);
    activities.Cancel(TEntry::PowerSwitchOff);
    activities.RunOrWait(on ? TEntry::PowerSwitchOn : TEntry::PowerSwitchOff, this,
                         [this, on] { TakePowerClick(on); });
}

void TDE3701::TakePowerClick(bool on)
{
    // Already as asked, e.g. switched off meanwhile by a lost line.
    if (on == (PanelState != Panel::Off))
        return;
    if (on)
        PowerOn();
    else
        PowerOff();
}

void TDE3701::PowerOn()
{
    const TActivityScope sequence(TActivity::PowerSequence);
    // Yes to a failure question runs power-on again from its first step: in
    // a loop, so that answering Yes again and again does not nest.
    while (PowerOnAttempt() == TPowerOnEnd::Retry) {
        BusyFlag = false;
        PanelState = Panel::Off;
        SerHandle = 0;
        if (LastStateLoaded)
            SaveLastState();
    }
}

void TDE3701::PlacePowerLever(bool on)
{
    leverOn = on;
    // One "off" position: the bottom of the slot, where the form has it at start.
    SHSW->move(SHSW->x(), on ? SHSWB2->y() : SHSWB2->y() + SHSWB2->height() - SHSW->height());
}

TDE3701::TPowerOnEnd TDE3701::PowerOnAttempt()
{
    // Every step pumps events. An exit confirmed in one (or before the
    // attempt, in a receiver switch's power-off) has done with the receiver
    // all an exit does: the attempt ends at the next step.
    const auto step = [this](void (TDE3701::*run)()) {
        if (!ProcessExitRequested())
            (this->*run)();
        return !ProcessExitRequested();
    };
    if (!step(&TDE3701::BeginPowerOn))
        return TPowerOnEnd::Stopped;
    if (!OpenPort())
        return AskAfterPortFailure();
    StopLevelReading();
    if (!OpenRemote())
        return AskAfterWakeUpFailure();
    LogMessage(tr("Receiver reply received."));

    BusyFlag = true;
    const bool read = step(&TDE3701::TakeRemoteControl) && step(&TDE3701::ReadIdentity) &&
                      step(&TDE3701::ReadFilterTable) && step(&TDE3701::ReadGainSettings);
    BusyFlag = false;
    if (!read || !step(&TDE3701::ReadSquelchLevel) || !step(&TDE3701::ReadReceiverState))
        return TPowerOnEnd::Stopped;

    StartLevelReading();
    ShowPanelOn();
    StartServer();
    BusyFlag = false;
    return TPowerOnEnd::On;
}

// The switch on, the pane cleared, the settings and channels as the files hold them.
void TDE3701::BeginPowerOn()
{
    PlacePowerLever(true);
    PanelState = Panel::Normal;
    MSGDblClick();   // clears the pane

    ReadConfig();
    ReadChanFile();
    SetMainFormCaption();
}

TDE3701::TPowerOnEnd TDE3701::AskAfterPortFailure()
{
    const QString text = QStringLiteral("Unable to open serial port \"") +
                         QString::fromStdString(CommParms.PortName) +
                         QStringLiteral("\".\nCheck name and user privileges.\nRetry?");
    return AskRetry(QStringLiteral("Error"), text);
}

TDE3701::TPowerOnEnd TDE3701::AskAfterWakeUpFailure()
{
    ClosePort(false);
    return AskRetry(tr("Error"),
                    tr("Failed to initialize communications.") + QStringLiteral("\n") + tr("Retry?"));
}

// Yes runs power-on again, No ends the program. An exit confirmed before the
// question (the port may have failed because the exit closed it) or while it
// is open leaves nothing to ask and nothing to retry.
TDE3701::TPowerOnEnd TDE3701::AskRetry(const QString &title, const QString &text)
{
    if (ProcessExitRequested())
        return TPowerOnEnd::Stopped;
    const TDlgResult answer =
        Dialogs().Message(this, TDlgType::Confirmation, title, text, TDlgButtons::YesNo);
    if (ProcessExitRequested())
        return TPowerOnEnd::Stopped;
    switch (answer) {
    case TDlgResult::Yes: return TPowerOnEnd::Retry;
    case TDlgResult::No: CloseProgram(); break;
    default: BusyFlag = false; break;   // closed without an answer: the next click powers off
    }
    return TPowerOnEnd::Stopped;
}

// The level poll, the bar graph and the continuous BITE display stopped, the
// S-meter switch disabled.
void TDE3701::StopLevelReading()
{
    TSmeter->stop();
    TSMDISP->stop();
    TBITE->stop();
    LevelReadEnabled = false;
    MSmeter->setEnabled(false);
}

// Remote mode, locked against the receiver's own panel when that is asked for.
void TDE3701::TakeRemoteControl() { Exchange(CMD_REM, DecimalParam(MLOCKRX->isChecked() ? 2 : 1)); }

void TDE3701::ReadIdentity()
{
    if (Exchange(CMD_QSN, {}, PowerOnQuery))
        LogMessage(tr("Reading RX serial number."));
    if (Exchange(CMD_QID, {}, PowerOnQuery))
        LogMessage(tr("Reading equipment ID."));
    if (Exchange(CMD_QSW, {}, PowerOnQuery))
        LogMessage(tr("Reading firmware version."));
    LogMessage(tr("Reading serial parameters."));
    Exchange(CMD_QLINK, {}, PowerOnQuery);
}

// The filter list, then the details of every filter it named; a filter that
// cannot be read keeps its old details and goes to no list.
void TDE3701::ReadFilterTable()
{
    if (Exchange(CMD_QBWL, {}, PowerOnQuery))
        LogMessage(tr("Reading bandwidths list."));
    ClearFilterLists();
    for (TBandwidth &entry : BWTable) {
        if (entry.BWType < 0)
            break;
        if (ProcessExitRequested())
            return;   // the exit has closed the port
        if (!Exchange(CMD_QBCON, BCONParam(entry.BWType, entry.BWNumber)) || RXReply.empty())
            continue;
        if (!ReadFilterDetails(RXReply, entry)) {
            LogMessage(ParseFailedText());
            continue;
        }
        AddToFilterList(entry);
        for (QFrame *panel : {PLEFT, PCENTER, PRIGHT})
            SetPanelColor(panel, PanelLitColor);
    }
    BWCount = CountFilters(BWTable);
    LogMessage(tr("BW list read: found %1 bandwidths.").arg(BWCount));
}

void TDE3701::ReadGainSettings()
{
    LogMessage(tr("Reading RF amplifier status."));
    Exchange(CMD_QRFAMP, {}, PowerOnQuery);
    LogMessage(tr("Reading IF gain setting."));
    Exchange(CMD_QG, {}, PowerOnQuery);
}

// Read by position, not parsed.
void TDE3701::ReadSquelchLevel()
{
    LogMessage(tr("Reading COR/Squelch level."));
    if (Exchange(CMD_QCORL) && RXReply.find("CORL") != std::string::npos) {
        int32_t level = 0;
        if (ReadCorLevel(RXReply, level))
            RXState.CORLevel = level;
        else
            LogMessage(ParseFailedText());
    }
}

// The last state is only loaded; the status read overwrites what the receiver reports.
void TDE3701::ReadReceiverState()
{
    LoadLastState();
    ReadChanFile();
    LogMessage(tr("Reading RX status."));
    GetStatus();
    SetBWCombo();
    LogMessage(tr("Ready!"));
    SavedRXState = RXState;
    DoMessages();
}

// Without the S-meter both levels show as 255.
void TDE3701::StartLevelReading()
{
    if (MSmeter->isChecked()) {
        TSmeter->start();
        LevelReadEnabled = true;
        TSMDISP->start();
    } else {
        TSmeter->stop();
        TSMDISP->stop();
        LevelReadEnabled = false;
        RXState.RFLevel = 255;
        RXState.AFLevel = 255;
    }
    if (MCONTBITE->isChecked())
        TBITE->start();
    else
        TBITE->stop();
    TUPDDISP->start();
}

void TDE3701::ShowPanelOn()
{
    FontMagnify();
    PanelState = Panel::Normal;
    EnableAllControls();
    EnableAllButtons();
    UpdateSpinAndCombos();
    UpdateDisplay();
    LBMASTER->show();
}

void TDE3701::PowerOff()
{
    const TActivityScope sequence(TActivity::PowerSequence);
    // After a failure box closed without an answer the port is already
    // closed: nothing to tell the receiver then.
    const bool portOpen = Port() && Port()->IsOpen() && SerHandle > 0;

    if (portOpen) {
        // An operation cut short by the switch leaves no channel display or BITE behind.
        HandBackReceiver();
    }
    StopLevelReading();
    PlacePowerLever(false);
    if (portOpen)
        CloseRemote();
    ClosePort(true);

    SaveConfig();
    // Files are never overwritten with values that were not loaded.
    if (ChanFileLoaded)
        SaveChanFile();
    if (LastStateLoaded)
        SaveLastState();

    PutRXString(QString());
    DisableAllControls();
    for (QWidget *c : Components) {
        if (qobject_cast<TLabel *>(c) || (qobject_cast<TShape *>(c) && Tag(c) != -1))
            c->hide();
    }
    for (TComboBoxEx *list : {CBXMODE, CBXBW, CBXAGC}) {
        const QSignalBlocker quiet(list);   // deselecting is no user choice
        list->setCurrentIndex(-1);
    }
    MBSCANW->setEnabled(false);
    StopServer();

    ClientCount = 0;
    PanelState = Panel::Off;
    BusyFlag = false;
    FreqWheelBusy = FreqClickBusy = ChanWheelBusy = ChanClickBusy = false;
}

void TDE3701::SPRXNUMChange()
{
    if (CommParms.NumRX == 1) {
        SPRXNUM->setValue(1);
        return;
    }
    // The configuration read inside power-on sets the selector itself.
    if (Activities().Admit(TEntry::SelectorChange) == TAnswer::Refuse || PanelState == Panel::Off)
        return;
    // A switch would run power-off and power-on inside the exchange that is
    // pumping events now: the selector goes back to the receiver in use.
    if (Activities().Admit(TEntry::ReceiverSwitch) == TAnswer::Refuse) {
        const QSignalBlocker block(SPRXNUM);
        SPRXNUM->setValue(CurrentRXNumber);
        return;
    }
    const int number = SPRXNUM->value();
    if (number < 1 || number >= static_cast<int>(CommParms.RXAddr.size()))
        return;
    // One sequence: nothing may click in between.
    const TActivityScope sequence(TActivity::PowerSequence);
    PanelState = Panel::Normal;
    BusyFlag = false;
    PowerOff();
    CurrentRXNumber = number;
    RXAddress = CommParms.RXAddr[static_cast<std::size_t>(number)];
    SaveConfig();
    PowerOn();
}
