// Built-in tests: the confidence, factory and fault-finding runs, the error
// list and the continuous BITE display.
//
// The runs are loops inside menu handlers that process pending events between
// their steps. The RCL key talks to them through BiteStopFlag, and anything
// may happen while events run (RCL, ENTER, the power switch, the exit
// question), so after every wait a run looks at PanelState again: a run whose
// panel state was taken away has been ended elsewhere and only tidies up what
// is still its own. A run whose power went off, whose line was lost or whose
// program is ending just stops: the power-off and the exit have already ended
// the receiver's side with RCL while the line worked.
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "receiver/appexit.h"
#include "receiver/de3701.h"
#include "receiver/logic/bitereply.h"
#include "receiver/logic/clock.h"
#include "receiver/logic/commands.h"
#include "receiver/logic/paramformat.h"
#include "receiver/logic/textconv.h"
#include "receiver/logic/textpos.h"
#include "receiver/logic/utestlist.h"
#include "receiver/uenttestno.h"

namespace {

// A run gives up on a receiver that has sent no usable report for this long:
// long against the slowest test, so that line noise does not end a run.
constexpr int64_t SilentReceiverLimitMs = 10000;
// The error list ends after this many entries or this many rounds in a row without a reply.
constexpr int MaxErrorListEntries = 100;
constexpr int MaxSilentErrorListRounds = 3;

QString Q(const std::string &s) { return QString::fromStdString(s); }

// Marks a BITE action as running for the lifetime of the guard.
class TActivity {
public:
    explicit TActivity(bool &flag) : flag(flag) { flag = true; }
    ~TActivity() { flag = false; }
    TActivity(const TActivity &) = delete;
    TActivity &operator=(const TActivity &) = delete;

private:
    bool &flag;
};

std::string TestText(int32_t test) { return Format("%3.3d", {test}); }

}   // namespace

void TDE3701::BitePause(int stepMs, int times)
{
    for (int i = 0; i < times; ++i) {
        Clock().SleepMs(stepMs);
        DoMessages();
    }
}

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

// Shows the test-number dialog and waits for its OK. False when the dialog
// was closed without a number, or the panel left `expectedState` meanwhile
// (RCL, ENTER, power-off).
bool TDE3701::AskTestNumber(int32_t expectedState, int32_t &test)
{
    QPointer<TFEntTestNo> dialog = FEntTestNo;
    if (!dialog)
        return false;
    TestNoEntered = false;
    dialog->show();
    dialog->raise();
    while (!TestNoEntered) {
        BitePause(10, 1);
        if (!dialog || !dialog->isVisible() || PanelState != expectedState || ProcessExitRequested())
            break;
    }
    const bool entered = TestNoEntered && dialog && PanelState == expectedState;
    TestNoEntered = false;
    if (!dialog)
        return false;
    dialog->hide();
    return entered && TextToInt(dialog->EDTESTNO->text().toStdString(), test);
}

// The dialog was closed without a number: nothing runs on the receiver, so
// the timers and the panel come back as RCL would give them.
void TDE3701::AbandonBite(int32_t runState)
{
    FFBiteMode = false;
    if (PanelState == Panel::Off || ProcessExitRequested())
        return;   // the power-off or the program's end has put everything down
    if (PanelState != runState) {
        // RCL or ENTER has put the panel back; another action that took it
        // leaves the timers the run switched off to the run.
        if (!BiteStopFlag)
            RestoreBiteTimers();
        return;
    }
    RestoreBiteTimers();
    if (PanelState >= Panel::BiteConfidence && PanelState <= Panel::BiteDone) {
        PanelState = Panel::Normal;
        GiveControlsBack();
    }
    BusyFlag = false;
    LogMessage(tr("BITE cancelled."));
}

void TDE3701::MBITEUCONFClick()
{
    if (biteActive)
        return;   // one BITE action at a time
    NoteBiteTimers();
    PanelState = Panel::BiteConfidence;
    FFBiteMode = false;
    DoBite(2);
}

void TDE3701::MFACTBITEClick()
{
    if (biteActive)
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
    if (biteActive)
        return;
    const TActivity activity(biteActive);
    const int32_t runState = PanelState;   // 7 or 9, set by the menu entry
    const unsigned opening = PortOpening();

    SavedRXState = RXState;
    TSmeter->stop();
    TBITE->stop();

    int32_t start = 0;
    if (!AskTestNumber(runState, start)) {
        AbandonBite(runState);
        return;
    }

    DisableAllButtons();
    BRCL->setEnabled(true);
    BusyFlag = true;
    BiteStopFlag = false;
    BiteLevelStr = std::to_string(level);
    const std::string levelName = BiteLevelName(level);
    std::string current = TestText(start);
    std::string previous = current;

    // A failed start leaves the timers off and the panel in its BITE state: RCL gives both back.
    std::optional<std::string> startAck;
    Exchange(CMD_BITE, BiteLevelStr + "," + current, {.ReplyDelayMs = 1000, .Ack = &startAck});
    if (!startAck)
        return;
    NoteReceiverAwaitsRcl();
    DisableAllButtons();
    BRCL->setEnabled(true);

    bool runFailed = false;
    std::string failedTest, failedLine1, failedLine2;
    bool resumed = false;   // the pass after a continue: the failed test stays shown until the next one
    int64_t lastReport = Clock().ElapsedMs();
    auto interrupted = [&] { return BiteStopFlag || PanelState != runState || !ReceiverReachable(opening); };

    // RCL or ENTER ended the run and gave the panel back; a power-off, the
    // program's end or a lost line has put everything down, or will. Another
    // action that took the panel (a frequency entry) leaves the rest to the
    // run: the receiver's test ends as at RCL and the timers run again. A
    // continuous display that is back on owns the BITE line again.
    auto leave = [&] {
        if (ReceiverReachable(opening)) {
            if (!BiteStopFlag)
                SendRcl();
            RestoreBiteTimers();
            if (!TBITE->isActive())
                LBBITE->setText("");
        }
        BiteStopFlag = false;
    };

    for (;;) {
        if (interrupted()) {
            leave();
            return;
        }
        std::string line1, line2;
        LookupBiteTest(current, line1, line2);
        const bool shown = current != "999" && !resumed;
        resumed = false;
        if (shown) {
            SetBiteLook(false);
            LBBITE->setText(Q(BiteTestCaption(levelName, current, line1, line2, "")));
            DoMessages();
        }
        BitePause(50, 10);

        // Poll rounds until the receiver reports another test, a result or a fault.
        int64_t faultPos = 0;
        std::string faultReply, lastReply;
        bool result = false;
        while (!interrupted()) {
            std::optional<std::string> ack;
            const bool replied = Exchange(CMD_QBITE, {}, {.Ack = &ack});
            bool usable = false;
            if (ack && (faultPos = PosOf("FAULT", *ack)) > 0) {
                faultReply = *ack;
                usable = true;
            }
            if (replied) {
                lastReply = RXReply;
                if (faultPos == 0 && (faultPos = PosOf("FAULT", RXReply)) > 0) {
                    faultReply = RXReply;
                    usable = true;
                }
                if (const auto report = ReadBiteProgress(RXReply)) {
                    current = report->Test;
                    result = report->Result;
                    usable = true;
                }
            }
            if (usable)
                lastReport = Clock().ElapsedMs();
            BitePause(50, 10);
            if (interrupted() || current != previous || current == "999" || result || faultPos > 0)
                break;
            if (Clock().ElapsedMs() - lastReport >= SilentReceiverLimitMs) {
                LogMessage(tr("No BITE report from the receiver; BITE ended."));
                if (PanelState == runState)
                    EndBite();
                BiteStopFlag = false;
                return;
            }
        }

        if (!interrupted()) {
            if (faultPos == 0) {
                if (shown) {
                    SetBiteLook(false);
                    LBBITE->setText(LBBITE->text() + "passed.");
                }
            } else {
                // The lines of the test the receiver names, which may already be the next one.
                LookupBiteTest(current, line1, line2);
                const QString caption = Q(BiteTestCaption(levelName, current, line1, line2, " failed."));
                SetBiteLook(true);
                LBBITE->setText(caption);
                failedTest = FailedTestNumber(faultReply, faultPos, lastReply);
                if (failedTest.empty())
                    failedTest = current;
                failedLine1 = line1;
                failedLine2 = line2;
                runFailed = true;
                // RCL continues after the failed test, also when the receiver named it in its first report.
                if (const auto next = NextBiteTest(current))
                    NextTestStr = *next;
                PanelState = Panel::BiteFailed;
                LogMessage(caption);
                LogMessage(tr("Press RCL to continue."));
                while (!BiteStopFlag && PanelState == Panel::BiteFailed && !ProcessExitRequested())
                    BitePause(10, 1);
                if (PanelState == Panel::BiteFailed && !ProcessExitRequested()) {
                    // RCL sent the continue command: the run is running again.
                    BiteStopFlag = false;
                    PanelState = runState;
                    resumed = true;
                    lastReport = Clock().ElapsedMs();   // the operator's wait is no silence
                }
            }
        }
        DoMessages();

        if (!interrupted() && current == "999") {
            if (runFailed) {
                SetBiteLook(true);
                LBBITE->setText(
                    Q(BiteCompletedFailedText(BiteLevelStr, failedTest, failedLine1, failedLine2)));
            } else {
                SetBiteLook(false);
                LBBITE->setText(Q(BiteCompletedText(BiteLevelStr)));
            }
            PanelState = Panel::BiteDone;   // the timers stay off until RCL
            BusyFlag = false;
            LogMessage(tr("Press RCL to terminate BITE."));
            return;
        }

        previous = current;
        if (const auto next = NextBiteTest(current))
            NextTestStr = *next;
        if (!interrupted())
            BitePause(10, 10);
    }
}

void TDE3701::MFFBITEClick()
{
    if (biteActive)
        return;
    const TActivity activity(biteActive);
    NoteBiteTimers();
    FFBiteMode = true;
    SavedRXState = RXState;   // the timers keep running
    const unsigned opening = PortOpening();

    int32_t askState = PanelState;
    std::string test;
    for (;;) {
        int32_t n = 0;
        if (!AskTestNumber(askState, n)) {
            AbandonBite(askState);
            return;
        }
        test = TestText(n);
        DisableAllButtons();
        BRCL->setEnabled(true);
        BusyFlag = true;
        BiteStopFlag = false;
        const int32_t before = PanelState;
        PanelState = Panel::BiteFaultFinding;
        std::optional<std::string> ack;
        const bool replied = Exchange(CMD_BITE, "4," + test, {.Ack = &ack});
        if (!ack) {
            // Not started: the keys come back, as nothing waits for RCL.
            if (PanelState == Panel::BiteFaultFinding) {
                PanelState = before;
                GiveControlsBack();
            }
            BusyFlag = false;
            FFBiteMode = false;
            return;
        }
        if (replied && PosOf("ERR", RXReply) > 0) {
            LogMessage(Q(RXReply));
            if (FEntTestNo) {
                QPalette p = FEntTestNo->EDTESTNO->palette();
                p.setColor(QPalette::Text, Qt::red);
                FEntTestNo->EDTESTNO->setPalette(p);
            }
            askState = Panel::BiteFaultFinding;
            continue;   // asked again, the typed text kept
        }
        break;
    }
    NoteReceiverAwaitsRcl();
    FFBiteMode = false;
    // Another action that took the panel while the test ran leaves its end to
    // this run: the receiver's test ends as at RCL.
    auto endTakenTest = [this, opening] {
        if (!BiteStopFlag && ReceiverReachable(opening))
            SendRcl();
        BiteStopFlag = false;
        BusyFlag = false;
    };
    if (PanelState != Panel::BiteFaultFinding) {
        endTakenTest();
        return;
    }

    std::string line1, line2;
    LookupBiteTest(test, line1, line2);
    LogMessage(Q(BiteExecutingText(test, line1, line2)));
    LogMessage(tr("Press RCL to stop BITE."));
    while (!BiteStopFlag && PanelState == Panel::BiteFaultFinding && !ProcessExitRequested())
        BitePause(10, 1);
    endTakenTest();
}

void TDE3701::MDETERRLISTClick()
{
    if (biteActive)
        return;
    const TActivity activity(biteActive);
    const unsigned opening = PortOpening();
    LogMessage(tr("----- Error list -----"));
    int32_t n = 1;
    int64_t commaPos = 0;
    int silentRounds = 0;
    for (int entry = 0;; ++entry) {
        if (!ReceiverReachable(opening))
            return;   // switched off, lost or ending meanwhile: nothing left to ask
        if (entry >= MaxErrorListEntries) {
            LogMessage(tr("Error list stopped after %1 entries.").arg(MaxErrorListEntries));
            break;
        }
        if (silentRounds >= MaxSilentErrorListRounds) {
            LogMessage(tr("Error list stopped: no reply from the receiver."));
            break;
        }
        std::optional<std::string> ack;
        const bool echoedReply = Exchange(CMD_BITE, "7," + TestText(n), {.Ack = &ack});
        if (ack)
            NoteReceiverAwaitsRcl();
        if (echoedReply)
            if (const auto echoed = EchoedErrorIndex(RXReply, commaPos))
                n = *echoed;
        if (!ReceiverReachable(opening))
            return;
        if (Exchange(CMD_QBITE)) {
            silentRounds = 0;
            if (PosOf("999", RXReply) > 0) {
                LogMessage(tr("No more faults."));
                break;
            }
            const TErrorListEntry e = ReadErrorListEntry(RXReply);
            commaPos = e.CommaPos;
            LogMessage(Q(ErrorListLine(e)));
        } else {
            ++silentRounds;
        }
        ++n;
    }
    if (!ReceiverReachable(opening))
        return;
    LogMessage(tr("--- End error list ---"));
    if (ReceiverReachable(opening))
        SendRcl();
}

void TDE3701::TBITETimer()
{
    if (PanelState == Panel::Off || BusyFlag || biteDisplayActive || !TBITE->isActive())
        return;
    const TActivity activity(biteDisplayActive);
    BusyFlag = true;
    std::string test;
    if (Exchange(CMD_QBITE) && !RXReply.empty()) {
        if (const auto level = ReadBiteLevel(RXReply))
            RXState.BiteLevel = *level;
        if (const auto t = ReadBiteTest(RXReply)) {
            RXState.BiteTest = *t;
            test = TestText(*t);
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
    LBBITE->setText(Q(BiteStatusText(RXState.BiteLevel, test, line1, line2, result.Text)));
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
