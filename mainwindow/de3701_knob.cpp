// Tuning knob, TUNE keys, mouse wheels and digit clicks, the IF-gain/squelch knob.
#include <QAction>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/program/clock.h"
#include "core/receiver/commands.h"
#include "core/receiver/displayformat.h"
#include "core/receiver/knobmath.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/de3701.h"

namespace {

QString ChanDigits(int32_t n) { return QString::fromStdString(ChanParamZero(n)); }

// A digit label's weight; the decimal point has none.
int32_t Weight(const QWidget *w) { return std::max(Tag(w), 0); }

int Direction(int delta) { return delta > 0 ? 1 : delta < 0 ? -1 : 0; }

}   // namespace

bool TDE3701::ChannelChain(int32_t channel)
{
    return Exchange(CMD_CHAN, ChanParamZero(channel)) && Exchange(CMD_QALL, {}, {.Parse = true});
}

// Ignored while the knob or another exchange is busy, outside the panel states from Normal to
// ChanStore in enum order, or in Normal with tuning switched off.
void TDE3701::SHKNOB1MouseMove(QPoint pos, Qt::MouseButtons)
{
    if (KnobBusy || BusyFlag || PanelState < Panel::Normal || PanelState > Panel::ChanStore ||
        (PanelState == Panel::Normal && !RXState.TuneEnabled))
        return;
    // Both flags stay set across DoMessages below, so a pointer move or other handler run from the
    // event pump returns at once instead of turning the knob again.
    BusyFlag = KnobBusy = true;
    // A pointer outside the knob's disc gives no step, and both flags are released before
    // returning.
    const std::optional<int32_t> step = KnobStep(pos);
    if (!step) {
        KnobBusy = BusyFlag = false;
        return;
    }

    // Pending events are pumped first, while the busy flags still guard against nested knob moves.
    DoMessages();

    switch (PanelState) {
    // In Normal a zero step still goes to TurnFrequency, which sends the unchanged frequency
    // again; the other modes skip a zero step.
    case Panel::Normal: TurnFrequency(*step); break;
    case Panel::BFOAdjust:
        if (*step != 0)
            TurnBFO(*step);
        break;
    case Panel::ChanRecall:
    case Panel::ChanStore:
        // Channel modes use only the sign of the step, so a move steps at most one channel however
        // far the pointer turned.
        if (*step != 0)
            TurnChannel(*step > 0 ? 1 : -1);
        break;
    default: break;   // frequency entry: only the dot follows
    }
    KnobBusy = BusyFlag = false;
}

// The dot on the disc's rim where the pointer is: the pointer angle runs
// from the disc's left (0) round to its left again (2*pi).
void TDE3701::PlaceKnobDot(double pointerAngle)
{
    // The cosine and sine are negated, so angle 0 puts the dot KnobRadius left of (KnobDotX0,
    // KnobDotY0), and pi/2 puts it KnobRadius above, because screen y grows downward.
    SHKNOB->move(static_cast<int>(KnobRadius * -std::cos(pointerAngle) + KnobDotX0),
                 static_cast<int>(KnobRadius * -std::sin(pointerAngle) + KnobDotY0));
}

// The dot follows the pointer; the step is the angle turned since the last
// move, in Hz per turn or timed. None outside the knob's disc.
std::optional<int32_t> TDE3701::KnobStep(QPoint pos)
{
    // In timed mode the step depends on the time since the last move as well as the angle turned.
    const bool timed = MTIMED->isChecked();
    int64_t interval = 0;
    if (timed) {
        // Taken before the disc test: a move in a corner restarts the interval too.
        const int64_t now = Clock().ElapsedMs();
        // Knob::CapInterval limits the time since the last move before the step is computed; the
        // time is kept as a double in KnobLastTime.
        interval = Knob::CapInterval(now - static_cast<int64_t>(KnobLastTime));
        KnobLastTime = static_cast<double>(now);
    }
    const double dx = pos.x() - KnobCX, dy = pos.y() - KnobCY;
    // The squared distance is compared with the squared radius, so no square root is needed; a
    // point exactly on the rim counts as inside.
    if (dx * dx + dy * dy > KnobR * KnobR)
        return std::nullopt;
    // The angle is taken about the centre of SHKNOB1's own rectangle, not about KnobCX/KnobCY used
    // for the disc test above.
    const double V = Knob::PointerAngle(pos.x() - SHKNOB1->width() / 2.0, pos.y() - SHKNOB1->height() / 2.0);
    PlaceKnobDot(V);
    // KnobPrevAngle changes only for moves inside the disc, so after the pointer leaves and comes
    // back, the change is measured from the last angle seen inside.
    const double D = Knob::AngleChange(KnobPrevAngle, V);
    KnobPrevAngle = V;
    return timed ? Knob::TimedStep(interval, D) : Knob::FixedStep(HzPerTurn, D);
}

void TDE3701::TurnFrequency(int32_t step)
{
    bool clamped = false;
    // The sum is formed in 64 bits so a large step cannot overflow int32 before Knob::ClampedFreq
    // limits it; clamped reports whether the limit applied.
    RXState.FreqHz = Knob::ClampedFreq(int64_t(RXState.FreqHz) + step, clamped);
    if (clamped)
        LogMessage("RX can't tune to that frequency.");
    // The result of SetRXFreq is not checked here, and the display is redrawn either way.
    SetRXFreq();
    DispRXf();
}

void TDE3701::TurnBFO(int32_t step)
{
    RXState.BFOHz = Knob::StepBFO(RXState.BFOHz, step);
    // A missing reply to the BFO command is logged as a failed command.
    Exchange(CMD_BFO, DecimalParam(RXState.BFOHz), {.OnNoReply = TNoReplyLog::CommandFailed});
    // BusyFlag is cleared before the redraw while KnobBusy still blocks the knob handler;
    // SHKNOB1MouseMove clears both again afterwards.
    BusyFlag = false;
    UpdateDisplay();
}

// One channel on or back per move; the receiver's channels are recalled as
// they pass, the program's shown when recalling.
void TDE3701::TurnChannel(int direction)
{
    // The knob position moves by one step and Knob::ChannelOfPos turns it into a channel index;
    // while that index stays equal to LastKnobChan, nothing is sent or redrawn.
    ChanKnobPos = Knob::StepChannelPos(ChanKnobPos, direction);
    CurChanIdx = Knob::ChannelOfPos(ChanKnobPos);
    if (CurChanIdx == LastKnobChan)
        return;
    LastKnobChan = CurChanIdx;
    PutChanString(ChanDigits(CurChanIdx));
    CurChannel = CurChanIdx;
    // With receiver channels, the receiver recalls the channel and its status is parsed back. With
    // program channels, the stored state is loaded only in ChanRecall, so in ChanStore the current
    // settings stay in place to be stored.
    if (!MUSEPROGCH->isChecked()) {
        ChannelChain(CurChanIdx);
    } else if (PanelState == Panel::ChanRecall) {
        RXState = RXChannels[CurChanIdx];
        UpdateDisplay();
    }
    UpdateLeftPanel();
    UpdateRightPanel();
    DoMessages();
}

void TDE3701::SHKNOBMouseUp(Qt::MouseButton)
{
    switch (PanelState) {
    case Panel::Normal:
        // A click on the knob in Normal toggles tuning; in BFO and channel modes it confirms as
        // Enter does.
        RXState.TuneEnabled = !RXState.TuneEnabled;
        if (!RXState.TuneEnabled) {
            SPFREQ->setEnabled(false);
            LBKHZT->hide();
        } else {
            SPFREQ->setEnabled(true);
            // The timed-step clock restarts, so the first timed interval does not include the time
            // tuning was off.
            KnobLastTime = static_cast<double>(Clock().ElapsedMs());
            LBKHZT->setText(DisplayFormat::KHzPerTurnText(HzPerTurn));
        }
        UpdateDisplay();
        break;
    case Panel::BFOAdjust:
    case Panel::ChanRecall:
    case Panel::ChanStore: BENTERClick(); break;
    default: break;
    }
}

// Stepping up always switches tuning on; stepping down switches it off only when the change says
// so. The kHz/turn label is then shown exactly while tuning is on.
static void ApplyTuneChange(TDE3701 &w, const Knob::TTuneChange &c, bool up)
{
    RXState.TuneStep = c.Step;
    if (up)
        RXState.TuneEnabled = true;
    else if (c.DisablesTuning)
        RXState.TuneEnabled = false;
    w.LogMessage(c.Message);
    w.LBKHZT->setVisible(RXState.TuneEnabled);
    w.UpdateDisplay();
    w.UpdateSpinAndCombos();
}

void TDE3701::BTUNEPClick() { ApplyTuneChange(*this, Knob::TuneUp(RXState.TuneStep), true); }
void TDE3701::BTUNEMClick() { ApplyTuneChange(*this, Knob::TuneDown(RXState.TuneStep), false); }

void TDE3701::MKHZTClick(QAction *sender)
{
    if (!sender)
        return;
    // Each menu entry's Tag is taken as the Hz per turn; MTIMED is wired to this same handler.
    HzPerTurn = Tag(sender);
    if (MTIMED->isChecked()) {
        // In timed mode the step does not follow a fixed rate per turn, so the label is hidden.
        LBKHZT->hide();
    } else {
        LBKHZT->setText(DisplayFormat::KHzPerTurnText(HzPerTurn));
        LBKHZT->show();
    }
}

void TDE3701::SPFREQChange()
{
    // Skipped while SpinUpdating is set, during another exchange, with tuning off, or with the
    // panel off; BusyFlag then guards the send and the redraw.
    if (SpinUpdating || BusyFlag || !RXState.TuneEnabled || PanelState == Panel::Off)
        return;
    BusyFlag = true;
    RXState.FreqHz = SPFREQ->value();
    SetRXFreq();
    UpdateDisplay();
    BusyFlag = false;
}

void TDE3701::SPFREQMouseWheel(QWidget *, int delta, bool &handled)
{
    // Each wheel event moves the spin value by one whatever the delta's size; the resulting
    // valueChanged signal reaches SPFREQChange, which sends it.
    SPFREQ->setValue(SPFREQ->value() + Direction(delta));
    handled = true;
}

void TDE3701::RXfreqMouseUp(QWidget *sender, Qt::MouseButton button)
{
    // The digits stay clickable in the switched-off look; nothing goes to a closed port.
    if (PanelState == Panel::Off || BusyFlag || FreqClickBusy || !RXState.TuneEnabled)
        return;
    FreqClickBusy = true;
    // The label's Tag is the digit's weight in Hz; the decimal point weighs 0, so a click on it
    // resends the frequency unchanged.
    const int32_t W = Weight(sender);
    if (button == Qt::LeftButton) {
        // Left click subtracts and right click adds, checked in 64 bits against 0 and MaxFreqHz.
        // For example, 500 Hz with weight 1000 stays at 500, but the frequency is still sent.
        if (int64_t(RXState.FreqHz) - W >= 0)
            RXState.FreqHz -= W;
    } else if (button == Qt::RightButton) {
        if (int64_t(RXState.FreqHz) + W <= MaxFreqHz)
            RXState.FreqHz += W;
    }
    if (!SetRXFreq())
        LogMessage(CommandFailedText());
    DispRXf();
    FreqClickBusy = false;
}

void TDE3701::RXFreqMouseWheel(QWidget *sender, int delta, bool &handled)
{
    if (PanelState == Panel::Off || BusyFlag || FreqWheelBusy || !RXState.TuneEnabled)
        return;
    FreqWheelBusy = true;
    const int32_t W = Weight(sender);
    if (delta > 0) {
        // Unlike a click, a wheel step that would leave 0..MaxFreqHz is logged and nothing is
        // sent.
        if (int64_t(RXState.FreqHz) + W <= MaxFreqHz) {
            RXState.FreqHz += W;
            if (!SetRXFreq())
                LogMessage(CommandFailedText());
        } else {
            LogMessage("RX can't tune to that frequency.");
        }
    } else if (delta < 0) {
        if (int64_t(RXState.FreqHz) - W < 0) {
            LogMessage("RX can't tune to that frequency.");
        } else {
            RXState.FreqHz -= W;
            if (!SetRXFreq())
                LogMessage(CommandFailedText());
        }
    }
    DispRXf();
    // The spin box is updated to follow the new frequency.
    SpinEditUpdateOnly(SPFREQ, RXState.FreqHz);
    handled = true;
    FreqWheelBusy = false;
}

// Shared by the click and the wheel on the channel (and address) digits.
static void StepChannelDigits(TDE3701 &w, int32_t change)
{
    // Knob::WrapChannel keeps the index in the channel range. Only the panel changes here: nothing
    // is sent to the receiver, and a program channel's state is loaded only in ChanRecall.
    CurChanIdx = Knob::WrapChannel(CurChanIdx + change);
    w.PutChanString(ChanDigits(CurChanIdx));
    CurChannel = CurChanIdx;
    if (PanelState == Panel::ChanRecall)
        RXState = RXChannels[CurChanIdx];
    w.UpdateDisplay();
}

void TDE3701::CHANMouseUp(QWidget *sender, Qt::MouseButton button)
{
    if (BusyFlag || ChanClickBusy)
        return;
    ChanClickBusy = true;
    const int32_t W = Tag(sender);
    // Left click subtracts the label's Tag and right click adds it; any other button gives 0,
    // which only redraws.
    StepChannelDigits(*this, button == Qt::LeftButton ? -W : button == Qt::RightButton ? W : 0);
    ChanClickBusy = false;
}

void TDE3701::CHANMouseWheel(QWidget *sender, int delta, bool &handled)
{
    if (BusyFlag || ChanWheelBusy)
        return;
    ChanWheelBusy = true;
    // One wheel event steps by one Tag weight in the delta's direction.
    StepChannelDigits(*this, Direction(delta) * Tag(sender));
    ChanWheelBusy = false;
    handled = true;
}

void TDE3701::FormMouseWheel(int delta, bool &handled)
{
    if (FreqWheelBusy || BusyFlag)
        return;
    FreqWheelBusy = true;
    const int dir = Direction(delta);
    switch (PanelState) {
    case Panel::Normal:
        if (RXState.TuneEnabled && dir != 0) {
            // One TuneStep per wheel event, in 64 bits. For example, 7000000 Hz with step 1000 and
            // delta below zero gives 6999000, which is within range and sent.
            const int64_t f = int64_t(RXState.FreqHz) + int64_t(dir) * RXState.TuneStep;
            if (f <= MaxFreqHz && f >= 0) {
                RXState.FreqHz = static_cast<int32_t>(f);
                if (SetRXFreq())
                    DispRXf();
                else
                    LogMessage(CommandFailedText());
            } else {
                LogMessage("RX can't tune to that frequency.");
            }
        }
        // The left panel is redrawn even when the frequency did not change.
        UpdateLeftPanel();
        break;
    case Panel::ChanRecall:
    case Panel::ChanStore:
        CurChanIdx = Knob::WrapChannel(CurChanIdx + dir);
        PutChanString(ChanDigits(CurChanIdx));
        // Here program channels are loaded in both ChanRecall and ChanStore, unlike on the knob.
        if (MUSEPROGCH->isChecked()) {
            RXState = RXChannels[CurChanIdx];
            UpdateDisplay();
            CurChannel = CurChanIdx;
        } else {
            // An exchange for a channel is already running from the wheel: the busy flag is
            // released and the event is left unhandled.
            if (ChanWheelBusy) {
                FreqWheelBusy = false;
                return;
            }
            ChanWheelBusy = true;
            ChannelChain(CurChanIdx);
            ChanWheelBusy = false;
        }
        UpdateDisplay();
        break;
    default: break;
    }
    handled = true;
    FreqWheelBusy = false;
}

void TDE3701::SHRFGMouseEnter()
{
    if (InputLock || PanelState == Panel::Off)
        return;
    LogMessage("Use mouse wheel to set IF Gain or squelch level");
    // The note shows when AGC is Auto and squelch is off.
    if (RXState.AGCMode == AgcMode::Auto && !RXState.SquelchOn)
        LogMessage("NOTE: MAN AGC or squelch not active.");
}

void TDE3701::SHRFGMouseWheel(int delta, bool &handled)
{
    if (InputLock || PanelState == Panel::Off)
        return;
    // The wheel event counts as handled even when BusyFlag makes it do nothing.
    handled = true;
    if (BusyFlag)
        return;
    BusyFlag = true;
    const bool squelch = RXState.SquelchOn;
    // With squelch on the wheel moves the COR level, otherwise the IF gain. Both stay within
    // 0..255, so 255 plus one step stays 255 and is still sent.
    int32_t &value = squelch ? RXState.CORLevel : RXState.IFGain;
    value = std::clamp(value + Direction(delta), 0, 255);
    // The value is set and then queried back with parsing, so the display shows what the receiver
    // holds; if either exchange fails, nothing is redrawn.
    if (Exchange(squelch ? CMD_CORL : CMD_G, DecimalParam(value)) &&
        Exchange(squelch ? CMD_QCORL : CMD_QG, {}, {.Parse = true})) {
        UpdateIFGainAndSquelch();
        DoMessages();
    }
    BusyFlag = false;
}

void TDE3701::SHVOLMouseEnter() { LogMessage("No remote commands to set volume."); }

void TDE3701::SHVOLMouseWheel(int, bool &)
{
    if (!InputLock)
        LogMessage("No remote commands to set volume.");
}

void TDE3701::SHPHMouseEnter()
{
    if (!InputLock && PanelState != Panel::Off)
        LogMessage("You can't plug phones here 8-)!");
}

void TDE3701::WireKnob()
{
    connect(SHKNOB1->Events(), &TMouseSignals::MouseMove, this,
            [this](QWidget *, QPoint pos, Qt::MouseButtons buttons) { SHKNOB1MouseMove(pos, buttons); });
    // A click on either knob shape, the disc or the dot, toggles tuning or confirms.
    for (TShape *s : {SHKNOB1, SHKNOB})
        connect(s->Events(), &TMouseSignals::MouseUp, this,
                [this](QWidget *, Qt::MouseButton button, QPoint) { SHKNOBMouseUp(button); });
    connect(BTUNEP, &TJButton::clicked, this, &TDE3701::BTUNEPClick);
    connect(BTUNEM, &TJButton::clicked, this, &TDE3701::BTUNEMClick);
    for (QAction *a : {M0P5KHZT, M1KHZT, M10KHZT, M100KHZT, MTIMED})
        connect(a, &QAction::triggered, this, [this, a] { MKHZTClick(a); });

    connect(SPFREQ, &QSpinBox::valueChanged, this, [this] { SPFREQChange(); });
    // The wheel on SPRXNUM goes to the same handler, which steps SPFREQ.
    for (TSpinEditEx *s : {SPFREQ, SPRXNUM})
        connect(s->Events(), &TMouseSignals::MouseWheel, this, &TDE3701::SPFREQMouseWheel);

    for (TLabel *l : RXFreqLabels) {
        connect(l->Events(), &TMouseSignals::MouseUp, this,
                [this](QWidget *sender, Qt::MouseButton button, QPoint) { RXfreqMouseUp(sender, button); });
        connect(l->Events(), &TMouseSignals::MouseWheel, this, &TDE3701::RXFreqMouseWheel);
    }
    for (TLabel *l : {LBCHANTENS, LBCHANUNITS, LBADDRTENS, LBADDRUNITS}) {
        connect(l->Events(), &TMouseSignals::MouseUp, this,
                [this](QWidget *sender, Qt::MouseButton button, QPoint) { CHANMouseUp(sender, button); });
        connect(l->Events(), &TMouseSignals::MouseWheel, this, &TDE3701::CHANMouseWheel);
    }

    connect(SHRFG->Events(), &TMouseSignals::MouseEnter, this, [this] { SHRFGMouseEnter(); });
    connect(SHRFG->Events(), &TMouseSignals::MouseWheel, this,
            [this](QWidget *, int delta, bool &handled) { SHRFGMouseWheel(delta, handled); });
    // The IF-gain/squelch label takes the wheel just like the knob shape.
    connect(LBIFGSQ->Events(), &TMouseSignals::MouseWheel, this,
            [this](QWidget *, int delta, bool &handled) { SHRFGMouseWheel(delta, handled); });
    connect(SHVOL->Events(), &TMouseSignals::MouseEnter, this, [this] { SHVOLMouseEnter(); });
    connect(SHVOL->Events(), &TMouseSignals::MouseWheel, this,
            [this](QWidget *, int delta, bool &handled) { SHVOLMouseWheel(delta, handled); });
    connect(SHPH->Events(), &TMouseSignals::MouseEnter, this, [this] { SHPHMouseEnter(); });
}
