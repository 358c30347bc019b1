// The program's activities, the table of what each way in does under them,
// and the queue of work that waits.
#include <QObject>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/program/activities.h"
#include "core/program/globals.h"

namespace {

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so a generous
// value costs nothing when the queue runs on time.
constexpr int WaitMs = 5000;

// Every test reaches the same object through Activities(), so whatever one test leaves running,
// queued or flagged would change the answers in the next.
class ActivitiesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Cancels waiting work for each entry by walking the TEntry values 0 to EntryCount-1, so
        // no job queued here can fire later on another test's event loop.
        for (std::size_t e = 0; e < EntryCount; ++e)
            Activities().Cancel(TEntry(e));
        // These panel globals feed the table directly, without a scope (see
        // ThePanelsFlagsAreReadAsActivities), so they must be put back by hand.
        BusyFlag = false;
        InputLock = false;
        ScanActive = false;
        PanelState = Panel::Off;
    }
    // A null key makes the entry unkeyed; keyed entries are checked against the key of a scope, so
    // only pointer identity matters.
    static TAnswer Admit(TEntry e, const void *key = nullptr) { return Activities().Admit(e, key); }
};

// Rows of the table under one activity each: what the faults it guards against need.
TEST_F(ActivitiesTest, EachEntryRunsWaitsOrIsRefusedAsItsRowSays)
{
    struct Case {
        const char *name;
        TActivity under;
        TEntry entry;
        TAnswer answer;
    };
    // Each row gives one activity, one entry and the answer expected while that activity runs.
    const Case cases[] = {
        {"click in the first showing", TActivity::FirstShowing, TEntry::PowerClick, TAnswer::Refuse},
        {"click acts after an exchange", TActivity::Exchange, TEntry::PowerSwitchOn, TAnswer::Wait},
        {"click acts after a rig command", TActivity::RigCommand, TEntry::PowerSwitchOff, TAnswer::Wait},
        {"click is no sequence", TActivity::BiteRun, TEntry::PowerSwitchOff, TAnswer::Run},
        {"switching on waits for the exit question", TActivity::ExitQuestion, TEntry::PowerSwitchOn,
         TAnswer::Wait},
        {"switching off waits for the exit question", TActivity::ExitQuestion, TEntry::PowerSwitchOff,
         TAnswer::Wait},
        {"rig line runs in the exit question", TActivity::ExitQuestion, TEntry::RigLine, TAnswer::Run},
        {"rig line waits for a sequence", TActivity::PowerSequence, TEntry::RigLine, TAnswer::Wait},
        {"rig line waits for another command", TActivity::RigCommand, TEntry::RigLine, TAnswer::Wait},
        {"rig line runs in a long loop's pump", TActivity::EventPump, TEntry::RigLine, TAnswer::Run},
        {"tuning refused in a band scan", TActivity::BandScan, TEntry::RigSetter, TAnswer::Refuse},
        {"tuning refused in a BITE run", TActivity::BiteRun, TEntry::RigSetter, TAnswer::Refuse},
        {"tuning taken in an exchange", TActivity::Exchange, TEntry::RigSetter, TAnswer::Run},
        {"level poll not inside an exchange", TActivity::Exchange, TEntry::LevelPoll, TAnswer::Refuse},
        {"one BITE action at a time", TActivity::BiteRun, TEntry::BiteStart, TAnswer::Refuse},
        {"no BITE inside a band scan", TActivity::BandScan, TEntry::BiteStart, TAnswer::Refuse},
        {"no band scan inside a BITE action", TActivity::BiteRun, TEntry::BandScanStart, TAnswer::Refuse},
        {"lost device waits for the pump", TActivity::EventPump, TEntry::LostDevicePowerOff, TAnswer::Wait},
        {"selector reverts in an exchange", TActivity::Exchange, TEntry::ReceiverSwitch, TAnswer::Refuse},
        {"selector change in a sequence", TActivity::PowerSequence, TEntry::SelectorChange, TAnswer::Refuse},
        {"forwarded key not previewed", TActivity::KeyForwarding, TEntry::PreviewedKey, TAnswer::Refuse},
    };
    // Three checks per row: Run with nothing running, the row's answer inside the scope, and Run
    // again once the scope has ended. This proves the answer comes from the scope alone and ends
    // with it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Admit(c.entry), TAnswer::Run) << "nothing running";
        {
            // The scope marks its activity running from construction until destruction, so the
            // inner braces bound it.
            const TActivityScope scope(c.under);
            EXPECT_EQ(Admit(c.entry), c.answer);
        }
        EXPECT_EQ(Admit(c.entry), TAnswer::Run) << "after the scope";
    }
}

// The panel's own flags enter the table as they are, without a scope.
TEST_F(ActivitiesTest, ThePanelsFlagsAreReadAsActivities)
{
    // Busy alone turns switching off into a wait and the BITE display tick into a refusal, while
    // switching on still runs.
    BusyFlag = true;
    EXPECT_EQ(Admit(TEntry::PowerSwitchOff), TAnswer::Wait);
    EXPECT_EQ(Admit(TEntry::PowerSwitchOn), TAnswer::Run) << "only switching off waits for a handler";
    EXPECT_EQ(Admit(TEntry::BiteDisplayTick), TAnswer::Refuse);
    BusyFlag = false;

    InputLock = true;
    EXPECT_EQ(Admit(TEntry::RigSetter), TAnswer::Refuse);
    EXPECT_EQ(Admit(TEntry::PanelKey), TAnswer::Refuse);
    InputLock = false;

    // A scan window holds the panel: no tuning, and no BITE that would take it.
    PanelState = Panel::Scanning;
    EXPECT_EQ(Admit(TEntry::RigSetter), TAnswer::Refuse);
    EXPECT_EQ(Admit(TEntry::BiteStart), TAnswer::Refuse);
    PanelState = Panel::Normal;
    ScanActive = true;
    EXPECT_EQ(Admit(TEntry::RigSetter), TAnswer::Refuse);
    EXPECT_EQ(Admit(TEntry::BiteStart), TAnswer::Refuse);
    ScanActive = false;
    EXPECT_EQ(Admit(TEntry::RigSetter), TAnswer::Run);
    EXPECT_EQ(Admit(TEntry::BiteStart), TAnswer::Run);

    // A BITE level holds the receiver until RCL, after its run has returned too.
    for (int32_t state : {Panel::BiteConfidence, Panel::BiteFailed, Panel::BiteDone}) {
        PanelState = state;
        EXPECT_EQ(Admit(TEntry::BandScanStart), TAnswer::Refuse) << state;
    }
    PanelState = Panel::AddrDisplay;
    EXPECT_EQ(Admit(TEntry::BandScanStart), TAnswer::Run);
}

// A refusal wins over waiting; scopes of one activity nest; keyed ones tell
// their owners apart.
TEST_F(ActivitiesTest, ScopesNestAndKeyedOnesKeepTheirOwnersApart)
{
    {
        // Two activities run together, and the answer for an entry is taken across both scopes at
        // once.
        const TActivityScope first(TActivity::FirstShowing);
        const TActivityScope exchange(TActivity::Exchange);
        EXPECT_EQ(Admit(TEntry::PowerClick), TAnswer::Refuse);
        EXPECT_EQ(Admit(TEntry::PowerSwitchOn), TAnswer::Wait);
    }
    {
        // Scopes of one activity count up and down: ending the inner one must not end the outer.
        const TActivityScope outer(TActivity::PowerSequence);
        {
            const TActivityScope inner(TActivity::PowerSequence);
        }
        EXPECT_TRUE(Activities().Running(TActivity::PowerSequence)) << "the outer sequence still runs";
    }
    EXPECT_FALSE(Activities().Running(TActivity::PowerSequence));

    // Only the addresses of a and b matter; they serve as distinct keys for the owners.
    int a = 0, b = 0;
    {
        // A keyed scope refuses input of its own key only: client a is refused while client b
        // runs.
        const TActivityScope servingA(TActivity::ServingClient, &a);
        EXPECT_EQ(Admit(TEntry::RigClientInput, &a), TAnswer::Refuse);
        EXPECT_EQ(Admit(TEntry::RigClientInput, &b), TAnswer::Run);
        {
            // Loading for b blocks b's load and save but not a's. Then a's scan blocks a scan for
            // a, a scan for b inside b's load, and a load for a during a's scan.
            const TActivityScope loadingB(TActivity::BandScanLoad, &b);
            EXPECT_EQ(Admit(TEntry::BandScanLoadFile, &b), TAnswer::Refuse);
            EXPECT_EQ(Admit(TEntry::BandScanLoadFile, &a), TAnswer::Run);
            EXPECT_EQ(Admit(TEntry::BandScanSave, &b), TAnswer::Refuse);
            EXPECT_EQ(Admit(TEntry::BandScanSave, &a), TAnswer::Run);
            const TActivityScope scanningA(TActivity::BandScan, &a);
            EXPECT_EQ(Admit(TEntry::BandScanStart, &a), TAnswer::Refuse) << "one scan at a time";
            EXPECT_EQ(Admit(TEntry::BandScanStart, &b), TAnswer::Refuse) << "not inside its load";
            EXPECT_EQ(Admit(TEntry::BandScanLoadFile, &a), TAnswer::Refuse) << "not during its scan";
            // Without a key, Running asks whether any owner has the activity running.
            EXPECT_TRUE(Activities().Running(TActivity::BandScanLoad)) << "without a key: any";
        }
        // Both loadingB and scanningA have ended with the inner block, so nothing of b is loading
        // any more.
        EXPECT_FALSE(Activities().Running(TActivity::BandScanLoad, &b));
    }
    EXPECT_EQ(Admit(TEntry::RigClientInput, &a), TAnswer::Run);
}

// A job that waits is kept until its activity ends, then run once; a second request for the same
// entry replaces the first instead of adding to it.
TEST_F(ActivitiesTest, WorkThatWaitsRunsOnceWhenItsActivityHasEnded)
{
    QObject context;
    std::vector<int> ran;
    // Held through a pointer so the exchange can be ended partway through the test with reset().
    auto exchange = std::make_unique<TActivityScope>(TActivity::Exchange);
    EXPECT_EQ(Activities().RunOrWait(TEntry::PowerSwitchOff, &context, [&] { ran.push_back(1); }),
              TAnswer::Wait);
    // A second click asks for the same and replaces the first: one switch.
    Activities().RunOrWait(TEntry::PowerSwitchOff, &context, [&] { ran.push_back(2); });
    EXPECT_TRUE(Activities().Waiting(TEntry::PowerSwitchOff));
    // The 50 ms covers at least one tick of the queue's timer; while the exchange runs, that tick
    // must leave the job waiting.
    QTest::qWait(50);   // the queue's timer strikes meanwhile and leaves it waiting
    EXPECT_TRUE(ran.empty());
    exchange.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, WaitMs));
    // The extra wait gives a second run, if any, a chance to show up before ran is checked.
    QTest::qWait(30);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(Activities().Waiting(TEntry::PowerSwitchOff));

    // Refused work is not queued; admitted work runs at once.
    {
        // A refused entry is dropped, not queued, so nothing waits for BiteStart after this scope.
        const TActivityScope bite(TActivity::BiteRun);
        EXPECT_EQ(Activities().RunOrWait(TEntry::BiteStart, &context, [&] { ran.push_back(3); }),
                  TAnswer::Refuse);
    }
    EXPECT_FALSE(Activities().Waiting(TEntry::BiteStart));
    // An admitted job runs inside RunOrWait itself, so 4 is already in ran when the call returns.
    EXPECT_EQ(Activities().RunOrWait(TEntry::BiteStart, &context, [&] { ran.push_back(4); }), TAnswer::Run);
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));
}

// WhenIdle queues without asking the table. RunWaiting then runs only the entries that may run at
// the given moment, in the order of the entries rather than the order queued.
TEST_F(ActivitiesTest, BetweenExchangesOnlyTheEntriesThatMayRunThereRun)
{
    QObject context;
    std::vector<TEntry> ran;
    for (TEntry e :
         {TEntry::LostDevicePowerOff, TEntry::RigLine, TEntry::PowerSwitchOn, TEntry::PowerSwitchOff})
        Activities().WhenIdle(e, &context, [&ran, e] { ran.push_back(e); });
    // Between exchanges only PowerSwitchOff and RigLine are taken; the other two stay queued for
    // the idle moment.
    Activities().RunWaiting(TQueueMoment::BetweenExchanges);
    // In the order of the entries, not as queued.
    EXPECT_EQ(ran, (std::vector<TEntry>{TEntry::PowerSwitchOff, TEntry::RigLine}));
    ran.clear();
    Activities().RunWaiting(TQueueMoment::Idle);
    EXPECT_EQ(ran, (std::vector<TEntry>{TEntry::PowerSwitchOn, TEntry::LostDevicePowerOff}));
}

// A queued job belongs to its context object. When that object is destroyed the job is dropped,
// and jobs of two different owners on one entry both stay queued.
TEST_F(ActivitiesTest, QueuedWorkOfOwnersGoneIsDroppedAndOwnersDoNotReplaceEachOther)
{
    std::vector<int> ran;
    QObject kept;
    {
        QObject gone;
        Activities().WhenIdle(TEntry::RigLine, &gone, [&] { ran.push_back(1); });
        Activities().WhenIdle(TEntry::RigLine, &kept, [&] { ran.push_back(2); });
    }
    // Only the job of kept runs, because gone was destroyed at the end of the block above.
    Activities().RunWaiting(TQueueMoment::Idle);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(Activities().Waiting(TEntry::RigLine));
}

// A job that pumps events comes back into the queue's run; work it queues
// again waits for the next round instead of looping.
TEST_F(ActivitiesTest, AJobMayReenterTheQueueAndQueueItselfAgain)
{
    // A job that runs the queue from inside itself must not run twice in one round, and work it
    // queues again waits for a later round.
    QObject context;
    int runs = 0;
    // The lambda refers to job by reference so it can queue itself again; job lives to the end of
    // the test, past every run.
    std::function<void()> job = [&] {
        ++runs;
        // The nested run finds nothing yet, because the job queues itself again only after this
        // call returns.
        Activities().RunWaiting(TQueueMoment::Idle);   // an event pump inside the job
        if (runs < 3)
            Activities().WhenIdle(TEntry::RigLine, &context, job);
    };
    Activities().WhenIdle(TEntry::RigLine, &context, job);
    Activities().RunWaiting(TQueueMoment::Idle);
    // One round ran the job exactly once, and the copy it queued again is still waiting.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Activities().Waiting(TEntry::RigLine));
    // Runs 2 and 3 come from the queue's timer; at run 3 the condition runs < 3 fails, so nothing
    // is queued again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 3; }, WaitMs)) << "the timer takes the rest";
    QTest::qWait(30);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(Activities().Waiting(TEntry::RigLine));
}

}   // namespace
