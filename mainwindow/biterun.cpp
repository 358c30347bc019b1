#include "mainwindow/biterun.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "core/program/clock.h"
#include "core/program/textconv.h"
#include "core/program/textpos.h"
#include "core/receiver/bitereply.h"
#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "core/receiver/utestlist.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "windows/uenttestno.h"

namespace {

// A run gives up on a receiver that has sent no usable report for this long:
// long against the slowest test, so that line noise does not end a run.
constexpr int64_t SilentReceiverLimitMs = 10000;
// The error list ends after this many entries or this many rounds in a row without a reply.
constexpr int MaxErrorListEntries = 100;
constexpr int MaxSilentErrorListRounds = 3;

QString Q(const std::string &s) { return QString::fromStdString(s); }

}   // namespace

// ---- Shared steps

TBiteProcedure::TBiteProcedure(TDE3701 &window) : w(window), opening(window.PortOpening()) {}

bool TBiteProcedure::Reachable() const { return w.ReceiverReachable(opening); }

void TBiteProcedure::Pause(int stepMs, int times)
{
    for (int i = 0; i < times; ++i) {
        Clock().SleepMs(stepMs);
        w.DoMessages();
    }
}

void TBiteProcedure::HoldKeys()
{
    w.DisableAllButtons();
    w.BRCL->setEnabled(true);
}

bool TBiteProcedure::AskTestNumber(int32_t expectedState, int32_t &test)
{
    QPointer<TFEntTestNo> dialog = FEntTestNo;
    if (!dialog)
        return false;
    TestNoEntered = false;
    dialog->show();
    dialog->raise();
    while (!TestNoEntered) {
        Pause(10, 1);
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

// The timers and the panel come back as RCL would give them.
void TBiteProcedure::Abandon(int32_t runState)
{
    FFBiteMode = false;
    if (PanelState == Panel::Off || ProcessExitRequested())
        return;   // the power-off or the program's end has put everything down
    if (PanelState != runState) {
        // RCL or ENTER has put the panel back; another action that took it
        // leaves the timers the run switched off to the run.
        if (!BiteStopFlag)
            w.RestoreBiteTimers();
        return;
    }
    w.RestoreBiteTimers();
    if (PanelState >= Panel::BiteConfidence && PanelState <= Panel::BiteDone) {
        PanelState = Panel::Normal;
        w.GiveControlsBack();
    }
    BusyFlag = false;
    w.LogMessage(TDE3701::tr("BITE cancelled."));
}

void TBiteProcedure::WaitForRcl(int32_t waitState)
{
    while (!BiteStopFlag && PanelState == waitState && !ProcessExitRequested())
        Pause(10, 1);
}

// ---- A run of a level

TBiteRun::TBiteRun(TDE3701 &window, int32_t level)
    : TBiteProcedure(window), level(level), runState(PanelState), levelName(BiteLevelName(level))
{
}

void TBiteRun::Run()
{
    if (!Start())
        return;
    for (;;) {
        switch (Pass()) {
        case TPassEnd::Next: continue;
        case TPassEnd::Completed: ShowCompleted(); return;
        case TPassEnd::Silent: GiveUpOnSilence(); return;
        case TPassEnd::Left: Leave(); return;
        }
    }
}

// The test number asked, the keys taken and the level started on the
// receiver. A failed start leaves the timers off and the panel in its BITE
// state: RCL gives both back.
bool TBiteRun::Start()
{
    SavedRXState = RXState;
    w.TSmeter->stop();
    w.TBITE->stop();
    int32_t start = 0;
    if (!AskTestNumber(runState, start)) {
        Abandon(runState);
        return false;
    }
    HoldKeys();
    BusyFlag = true;
    BiteStopFlag = false;
    BiteLevelStr = std::to_string(level);
    current = previous = BiteTestText(start);
    std::optional<std::string> ack;
    w.Exchange(CMD_BITE, BiteParam(level, start), {.ReplyDelayMs = 1000, .Ack = &ack});
    if (!ack)
        return false;
    w.NoteReceiverAwaitsRcl();
    HoldKeys();
    lastReport = Clock().ElapsedMs();
    return true;
}

// One test: shown, polled until the receiver reports on it, marked passed or
// failed. An interrupted pass still ends as usual, without marking its test.
TBiteRun::TPassEnd TBiteRun::Pass()
{
    if (Interrupted())
        return TPassEnd::Left;
    ShowTest();
    Pause(50, 10);
    if (!PollUntilReport())
        return TPassEnd::Silent;
    if (!Interrupted())
        ShowOutcome();
    w.DoMessages();
    if (!Interrupted() && current == "999")
        return TPassEnd::Completed;
    previous = current;
    if (const auto next = NextBiteTest(current))
        NextTestStr = *next;
    if (!Interrupted())
        Pause(10, 10);
    return TPassEnd::Next;
}

// RCL, another action that took the panel, or a receiver that can no longer be told anything.
bool TBiteRun::Interrupted() const { return BiteStopFlag || PanelState != runState || !Reachable(); }

void TBiteRun::ShowTest()
{
    shown = current != "999" && !resumed;
    resumed = false;
    if (!shown)
        return;
    std::string line1, line2;
    LookupBiteTest(current, line1, line2);
    w.SetBiteLook(false);
    w.LBBITE->setText(Q(BiteTestCaption(levelName, current, line1, line2, "")));
    w.DoMessages();
}

// Poll rounds until the receiver reports another test, a result or a fault,
// or the run is interrupted. False when the receiver has sent nothing usable
// for too long.
bool TBiteRun::PollUntilReport()
{
    report = {};
    while (!Interrupted()) {
        PollRound();
        Pause(50, 10);
        if (Interrupted() || Reported())
            break;
        if (Clock().ElapsedMs() - lastReport >= SilentReceiverLimitMs)
            return false;
    }
    return true;
}

// One "QBITE": "FAULT" may come in its acknowledgement or in its reply; the
// reply may name the test under way and whether its result follows.
void TBiteRun::PollRound()
{
    std::optional<std::string> ack;
    const bool replied = w.Exchange(CMD_QBITE, {}, {.Ack = &ack});
    bool usable = false;
    if (ack && (report.FaultPos = PosOf("FAULT", *ack)) > 0) {
        report.FaultReply = *ack;
        usable = true;
    }
    if (replied) {
        report.LastReply = RXReply;
        if (report.FaultPos == 0 && (report.FaultPos = PosOf("FAULT", RXReply)) > 0) {
            report.FaultReply = RXReply;
            usable = true;
        }
        if (const auto progress = ReadBiteProgress(RXReply)) {
            current = progress->Test;
            report.Result = progress->Result;
            usable = true;
        }
    }
    if (usable)
        lastReport = Clock().ElapsedMs();
}

bool TBiteRun::Reported() const
{
    return current != previous || current == "999" || report.Result || report.FaultPos > 0;
}

void TBiteRun::ShowOutcome()
{
    if (report.FaultPos == 0) {
        if (shown) {
            w.SetBiteLook(false);
            w.LBBITE->setText(w.LBBITE->text() + "passed.");
        }
    } else {
        ShowFault();
        WaitAtFault();
    }
}

void TBiteRun::ShowFault()
{
    // The lines of the test the receiver names, which may already be the next one.
    std::string line1, line2;
    LookupBiteTest(current, line1, line2);
    const QString caption = Q(BiteTestCaption(levelName, current, line1, line2, " failed."));
    w.SetBiteLook(true);
    w.LBBITE->setText(caption);
    std::string failedTest = FailedTestNumber(report.FaultReply, report.FaultPos, report.LastReply);
    if (failedTest.empty())
        failedTest = current;
    failure = TFailure{failedTest, line1, line2};
    // RCL continues after the failed test, also when the receiver named it in its first report.
    if (const auto next = NextBiteTest(current))
        NextTestStr = *next;
    PanelState = Panel::BiteFailed;
    w.LogMessage(caption);
    w.LogMessage(TDE3701::tr("Press RCL to continue."));
}

void TBiteRun::WaitAtFault()
{
    WaitForRcl(Panel::BiteFailed);
    if (PanelState == Panel::BiteFailed && !ProcessExitRequested()) {
        // RCL sent the continue command: the run is running again.
        BiteStopFlag = false;
        PanelState = runState;
        resumed = true;
        lastReport = Clock().ElapsedMs();   // the operator's wait is no silence
    }
}

// The receiver's end marker: the line tells how the level went; the timers stay off until RCL.
void TBiteRun::ShowCompleted()
{
    if (failure) {
        w.SetBiteLook(true);
        w.LBBITE->setText(
            Q(BiteCompletedFailedText(BiteLevelStr, failure->Test, failure->Line1, failure->Line2)));
    } else {
        w.SetBiteLook(false);
        w.LBBITE->setText(Q(BiteCompletedText(BiteLevelStr)));
    }
    PanelState = Panel::BiteDone;
    BusyFlag = false;
    w.LogMessage(TDE3701::tr("Press RCL to terminate BITE."));
}

void TBiteRun::GiveUpOnSilence()
{
    w.LogMessage(TDE3701::tr("No BITE report from the receiver; BITE ended."));
    if (PanelState == runState)
        w.EndBite();
    BiteStopFlag = false;
}

// RCL or ENTER ended the run and gave the panel back; a power-off, the
// program's end or a lost line has put everything down, or will. Another
// action that took the panel (a frequency entry) leaves the rest to the run:
// the receiver's test ends as at RCL and the timers run again. A continuous
// display that is back on owns the BITE line again.
void TBiteRun::Leave()
{
    if (Reachable()) {
        if (!BiteStopFlag)
            w.SendRcl();
        w.RestoreBiteTimers();
        if (!w.TBITE->isActive())
            w.LBBITE->setText("");
    }
    BiteStopFlag = false;
}

// ---- A fault-finding test

TFaultFindingTest::TFaultFindingTest(TDE3701 &window) : TBiteProcedure(window) {}

void TFaultFindingTest::Run()
{
    w.NoteBiteTimers();
    FFBiteMode = true;
    SavedRXState = RXState;   // the timers keep running
    if (!Start())
        return;
    w.NoteReceiverAwaitsRcl();
    FFBiteMode = false;
    if (PanelState == Panel::BiteFaultFinding)
        WaitWhileRunning();
    End();
}

// Asks for a test number until the receiver takes one. False when the dialog
// was left without a number or the command failed.
bool TFaultFindingTest::Start()
{
    int32_t askState = PanelState;
    for (;;) {
        int32_t n = 0;
        if (!AskTestNumber(askState, n)) {
            Abandon(askState);
            return false;
        }
        test = BiteTestText(n);
        switch (SendTest()) {
        case TSent::Taken: return true;
        case TSent::Failed: return false;
        case TSent::Refused: askState = Panel::BiteFaultFinding; break;   // asked again, the typed text kept
        }
    }
}

TFaultFindingTest::TSent TFaultFindingTest::SendTest()
{
    HoldKeys();
    BusyFlag = true;
    BiteStopFlag = false;
    const int32_t before = PanelState;
    PanelState = Panel::BiteFaultFinding;
    std::optional<std::string> ack;
    const bool replied = w.Exchange(CMD_BITE, BiteParam("4", test), {.Ack = &ack});
    if (!ack) {
        // Not started: the keys come back, as nothing waits for RCL.
        if (PanelState == Panel::BiteFaultFinding) {
            PanelState = before;
            w.GiveControlsBack();
        }
        BusyFlag = false;
        FFBiteMode = false;
        return TSent::Failed;
    }
    if (replied && PosOf("ERR", RXReply) > 0) {
        w.LogMessage(Q(RXReply));
        MarkNumberRefused();
        return TSent::Refused;
    }
    return TSent::Taken;
}

void TFaultFindingTest::MarkNumberRefused()
{
    if (!FEntTestNo)
        return;
    QPalette p = FEntTestNo->EDTESTNO->palette();
    p.setColor(QPalette::Text, Qt::red);
    FEntTestNo->EDTESTNO->setPalette(p);
}

void TFaultFindingTest::WaitWhileRunning()
{
    std::string line1, line2;
    LookupBiteTest(test, line1, line2);
    w.LogMessage(Q(BiteExecutingText(test, line1, line2)));
    w.LogMessage(TDE3701::tr("Press RCL to stop BITE."));
    WaitForRcl(Panel::BiteFaultFinding);
}

// RCL has ended the test. Another action that took the panel while the test
// ran leaves its end to this run: the receiver's test ends as at RCL.
void TFaultFindingTest::End()
{
    if (!BiteStopFlag && Reachable())
        w.SendRcl();
    BiteStopFlag = false;
    BusyFlag = false;
}

// ---- The error list

TErrorList::TErrorList(TDE3701 &window) : TBiteProcedure(window) {}

void TErrorList::Run()
{
    w.LogMessage(TDE3701::tr("----- Error list -----"));
    ReadEntries();
    if (!Reachable())
        return;   // switched off, lost or ending meanwhile: nothing left to ask
    w.LogMessage(TDE3701::tr("--- End error list ---"));
    if (Reachable())
        w.SendRcl();
}

// Until the end marker, a limit, or the receiver can no longer be reached.
void TErrorList::ReadEntries()
{
    for (int entry = 0;; ++entry) {
        if (!Reachable())
            return;
        if (entry >= MaxErrorListEntries) {
            w.LogMessage(TDE3701::tr("Error list stopped after %1 entries.").arg(MaxErrorListEntries));
            return;
        }
        if (silentRounds >= MaxSilentErrorListRounds) {
            w.LogMessage(TDE3701::tr("Error list stopped: no reply from the receiver."));
            return;
        }
        AskEntry();
        if (!Reachable() || ReadEntry())
            return;
        ++n;
    }
}

// "BITE" 7,n; the receiver may echo the index it has moved to.
void TErrorList::AskEntry()
{
    std::optional<std::string> ack;
    const bool echoedReply = w.Exchange(CMD_BITE, BiteParam(7, n), {.Ack = &ack});
    if (ack)
        w.NoteReceiverAwaitsRcl();
    if (echoedReply)
        if (const auto echoed = EchoedErrorIndex(RXReply, commaPos))
            n = *echoed;
}

// "QBITE": one entry logged. True at the receiver's end of the list.
bool TErrorList::ReadEntry()
{
    if (!w.Exchange(CMD_QBITE)) {
        ++silentRounds;
        return false;
    }
    silentRounds = 0;
    if (PosOf("999", RXReply) > 0) {
        w.LogMessage(TDE3701::tr("No more faults."));
        return true;
    }
    const TErrorListEntry e = ReadErrorListEntry(RXReply);
    commaPos = e.CommaPos;
    w.LogMessage(Q(ErrorListLine(e)));
    return false;
}
