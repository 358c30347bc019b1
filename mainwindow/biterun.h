#pragma once
// The BITE procedures of the main window, one class each: a run of a level
// (confidence, factory), a fault-finding test and the reading of the error
// list. Each lives for one menu action; TDE3701's menu handlers make one and
// run it, after their one-action-at-a-time guard.
//
// The procedures process pending events between their steps. The RCL key
// talks to them through BiteStopFlag, and anything may happen while events
// run (RCL, ENTER, the power switch, the exit question), so after every wait
// a procedure looks at PanelState again: one whose panel state was taken away
// has been ended elsewhere and only tidies up what is still its own. One whose
// power went off, whose line was lost or whose program is ending just stops:
// the power-off and the exit have already ended the receiver's side with RCL
// while the line worked.
#include <cstdint>
#include <optional>
#include <string>

class TDE3701;

// What the procedures share: the window, the port opening they started on,
// the pauses between their steps, the test-number question and the wait for RCL.
class TBiteProcedure {
public:
    TBiteProcedure(const TBiteProcedure &) = delete;
    TBiteProcedure &operator=(const TBiteProcedure &) = delete;

protected:
    explicit TBiteProcedure(TDE3701 &window);
    ~TBiteProcedure() = default;

    // The receiver can still be told something: the port the procedure
    // started on is open, the power on and the program not ending.
    bool Reachable() const;
    void Pause(int stepMs, int times);   // `times` over: sleep, then process events
    void HoldKeys();                     // every key off but RCL
    // Shows the test-number dialog and waits for its OK. False when the dialog
    // was closed without a number, or the panel left `expectedState` meanwhile
    // (RCL, ENTER, power-off).
    bool AskTestNumber(int32_t expectedState, int32_t &test);
    // The dialog was left without a number: nothing runs on the receiver.
    void Abandon(int32_t runState);
    // Until RCL sets BiteStopFlag, the panel leaves `waitState` or the program ends.
    void WaitForRcl(int32_t waitState);

    TDE3701 &w;

private:
    const unsigned opening;
};

// A run of level 2 or 5 from a start test the operator gives: one pass per
// test, each polling "QBITE" until the receiver reports the next test, a
// result or a fault; it stops at a failed test until RCL and ends at the
// receiver's end marker "999", at RCL or when the panel is taken from it.
class TBiteRun : TBiteProcedure {
public:
    // The menu entry has set the run's panel state (7 or 9).
    TBiteRun(TDE3701 &window, int32_t level);
    void Run();

private:
    enum class TPassEnd { Next, Left, Silent, Completed };
    bool Start();
    TPassEnd Pass();
    bool Interrupted() const;
    void ShowTest();
    bool PollUntilReport();
    void PollRound();
    bool Reported() const;
    void ShowOutcome();
    void ShowFault();
    void WaitAtFault();
    void ShowCompleted();
    void GiveUpOnSilence();
    void Leave();

    const int32_t level;
    const int32_t runState;
    const std::string levelName;
    std::string current, previous;   // the test the receiver reports, and the one before
    bool shown = false;              // this pass showed its test on the BITE line
    bool resumed = false;     // the pass after a continue: the failed test stays shown until the next one
    int64_t lastReport = 0;   // when the receiver last sent something usable

    // What the poll rounds of the current pass have read.
    struct TPassReport {
        int64_t FaultPos = 0;   // position of "FAULT" in FaultReply; 0: none seen
        std::string FaultReply, LastReply;
        bool Result = false;   // the receiver gave the test's result
    } report;

    // The last failed test of the run, for the line at its end.
    struct TFailure {
        std::string Test, Line1, Line2;
    };
    std::optional<TFailure> failure;
};

// One test of level 4: asked until the receiver takes a number, then held
// until RCL.
class TFaultFindingTest : TBiteProcedure {
public:
    explicit TFaultFindingTest(TDE3701 &window);
    void Run();

private:
    enum class TSent { Taken, Refused, Failed };
    bool Start();
    TSent SendTest();
    void MarkNumberRefused();
    void WaitWhileRunning();
    void End();

    std::string test;
};

// The receiver's fault memory, one entry per "BITE" 7,n and "QBITE", up to
// the receiver's "999"; bounded against a receiver that never says it.
class TErrorList : TBiteProcedure {
public:
    explicit TErrorList(TDE3701 &window);
    void Run();

private:
    void ReadEntries();
    void AskEntry();
    bool ReadEntry();

    int32_t n = 1;          // the entry asked for
    int64_t commaPos = 0;   // position of the first "," in the last entry
    int silentRounds = 0;   // rounds in a row without a reply
};
