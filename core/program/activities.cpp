#include "core/program/activities.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

#include "core/program/globals.h"

namespace {

// How soon queued work is tried again.
constexpr int IdleRetryMs = 10;

struct TRule {
    TActivity under;
    TAnswer answer;
};

struct TRow {
    TEntry entry;
    // Queued work of this entry is also tried at the end of an event pump
    // between two exchanges, not only from the event loop.
    bool betweenExchanges;
    std::array<TRule, 6> rules;
    std::size_t count;
};

constexpr TRow Row(TEntry entry, bool betweenExchanges, std::initializer_list<TRule> rules)
{
    TRow row{entry, betweenExchanges, {}, 0};
    for (const TRule &r : rules)
        row.rules[row.count++] = r;
    return row;
}

using A = TActivity;
constexpr TAnswer Run = TAnswer::Run, Wait = TAnswer::Wait, Refuse = TAnswer::Refuse;

// Which entry point runs, waits or is refused under which activity; an
// activity not named in a row does not hold the entry up. Where several
// apply, a refusal wins over waiting.
constexpr std::array<TRow, EntryCount> Table{{
    // The first showing processes pending events before there is a panel to switch.
    Row(TEntry::PowerClick, false, {{A::FirstShowing, Refuse}}),
    // A click must not start a sequence half-way through an exchange, a
    // sequence or a rig-control command: it is taken when they have ended,
    // one click one switch. A click to switch on waits for the event loop;
    // one to switch off is as good between two exchanges of a long loop, and
    // also waits for a handler's exchange. Neither starts inside the exit
    // question, whose Yes could not end it.
    Row(TEntry::PowerSwitchOn, false,
        {{A::Exchange, Wait},
         {A::PowerSequence, Wait},
         {A::RigCommand, Wait},
         {A::FirstShowing, Wait},
         {A::ExitQuestion, Wait}}),
    Row(TEntry::PowerSwitchOff, true,
        {{A::Exchange, Wait},
         {A::PowerSequence, Wait},
         {A::RigCommand, Wait},
         {A::FirstShowing, Wait},
         {A::Busy, Wait},
         {A::ExitQuestion, Wait}}),
    // The configuration read inside power-on sets the selector itself.
    Row(TEntry::SelectorChange, false, {{A::PowerSequence, Refuse}}),
    // A switch would run power-off and power-on inside the exchange that is
    // pumping events: the selector goes back to the receiver in use.
    Row(TEntry::ReceiverSwitch, false, {{A::Exchange, Refuse}, {A::PowerSequence, Refuse}}),
    // Already marked: the delivery further up the stack covers it.
    Row(TEntry::SelectorEvent, false, {{A::SelectorInput, Refuse}}),
    // The tick may come inside an exchange or sequence that has let BusyFlag go.
    Row(TEntry::LevelPoll, false, {{A::Exchange, Refuse}, {A::PowerSequence, Refuse}}),
    Row(TEntry::BiteDisplayTick, false, {{A::Busy, Refuse}, {A::BiteDisplay, Refuse}}),
    // One BITE action at a time, and none while a scan holds the receiver: a
    // run would take the panel from the scan window (whose Close restores the
    // state in the middle of the run), or stop the band scan for its length.
    Row(TEntry::BiteStart, false, {{A::BiteRun, Refuse}, {A::PanelScan, Refuse}, {A::BandScan, Refuse}}),
    // Nothing runs inside an exchange or a power sequence, and the commands
    // of different clients run one after the other, each to its end.
    Row(TEntry::RigLine, true, {{A::Exchange, Wait}, {A::PowerSequence, Wait}, {A::RigCommand, Wait}}),
    // Re-entered from an event pump inside one of the client's own commands:
    // the loop further up the stack takes the new text in order.
    Row(TEntry::RigClientInput, false, {{A::ServingClient, Refuse}}),
    // "RPRT -14": a scan window in charge of the panel (it restores the state
    // from before it on Close), the band scan, the channel-list update and
    // the BITE actions hold the receiver's tuning.
    Row(TEntry::RigSetter, false,
        {{A::PanelScan, Refuse}, {A::BandScan, Refuse}, {A::ChannelListRead, Refuse}, {A::BiteRun, Refuse}}),
    // The forwarded copy of a previewed key goes to its control alone.
    Row(TEntry::PreviewedKey, false, {{A::KeyForwarding, Refuse}}),
    Row(TEntry::PanelKey, false, {{A::KeyForwarding, Refuse}, {A::ChannelListRead, Refuse}}),
    // Power-off redraws the whole panel: not in the middle of a handler that
    // still draws, nor in a sequence or a box.
    Row(TEntry::LostDevicePowerOff, false,
        {{A::EventPump, Wait}, {A::NestedLoop, Wait}, {A::PowerSequence, Wait}}),
    // One scan at a time; a scan begun inside a load would hold the load up
    // until it ends, and one begun in a BITE level would tune a receiver
    // that is testing itself (a box says why).
    Row(TEntry::BandScanStart, false,
        {{A::BandScan, Refuse}, {A::BandScanLoad, Refuse}, {A::BiteRun, Refuse}, {A::PanelBite, Refuse}}),
    // One load at a time; Clear ends it. A file loaded during a scan would
    // mix its points with the scan's: a box says to load when it has ended.
    Row(TEntry::BandScanLoadFile, false, {{A::BandScanLoad, Refuse}, {A::BandScan, Refuse}}),
    // Half a file's points saved, perhaps over the file itself: the box says
    // to save when the load has ended.
    Row(TEntry::BandScanSave, false, {{A::BandScanLoad, Refuse}}),
}};

constexpr bool TableInEntryOrder()
{
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (std::size_t(Table[i].entry) != i)
            return false;
    return true;
}
static_assert(TableInEntryOrder(), "one row per entry, in the order of TEntry");

constexpr bool IsKeyed(TActivity a)
{
    return a == A::ServingClient || a == A::BandScan || a == A::BandScanLoad || a == A::WakeUp;
}

}   // namespace

bool TActivities::Running(TActivity activity, const void *key) const
{
    switch (activity) {
    case A::Busy: return BusyFlag;
    case A::PanelScan: return PanelState == Panel::Scanning || ScanActive;
    case A::PanelBite: return PanelState >= Panel::BiteConfidence && PanelState <= Panel::BiteDone;
    case A::ChannelListRead: return InputLock;
    case A::NestedLoop: return QThread::currentThread()->loopLevel() > 1;
    default: break;
    }
    if (key && IsKeyed(activity))
        return std::any_of(keyed.begin(), keyed.end(),
                           [&](const TMark &m) { return m.activity == activity && m.key == key; });
    return depth[std::size_t(activity)] > 0;
}

TAnswer TActivities::Admit(TEntry entry, const void *key) const
{
    const TRow &row = Table[std::size_t(entry)];
    TAnswer answer = Run;
    for (std::size_t i = 0; i < row.count; ++i) {
        const TRule &r = row.rules[i];
        if (Running(r.under, key))
            answer = std::max(answer, r.answer);
    }
    return answer;
}

TAnswer TActivities::RunOrWait(TEntry entry, QObject *context, std::function<void()> job)
{
    const TAnswer answer = Admit(entry);
    switch (answer) {
    case TAnswer::Run:
        Cancel(entry);
        job();
        break;
    case TAnswer::Wait: WhenIdle(entry, context, std::move(job)); break;
    case TAnswer::Refuse: break;
    }
    return answer;
}

void TActivities::WhenIdle(TEntry entry, QObject *context, std::function<void()> job)
{
    const auto same = std::find_if(queue.begin(), queue.end(),
                                   [&](const TJob &j) { return j.entry == entry && j.context == context; });
    TJob queued{entry, context, std::move(job), nextSerial++};
    if (same != queue.end())
        *same = std::move(queued);
    else
        queue.push_back(std::move(queued));
    ArmTimer(Admit(entry) == TAnswer::Run);
}

bool TActivities::Waiting(TEntry entry) const
{
    return std::any_of(queue.begin(), queue.end(),
                       [&](const TJob &j) { return j.entry == entry && j.context; });
}

void TActivities::Cancel(TEntry entry)
{
    std::erase_if(queue, [&](const TJob &j) { return j.entry == entry; });
}

void TActivities::RunWaiting(TQueueMoment moment)
{
    // Jobs run in the order of TEntry, then as queued. One may pump events
    // and so come back here: it is out of the queue before it runs, and what
    // is queued meanwhile waits for the next round.
    const uint64_t round = nextSerial;
    for (std::size_t e = 0; e < EntryCount; ++e) {
        if (moment == TQueueMoment::BetweenExchanges && !Table[e].betweenExchanges)
            continue;
        const auto entry = TEntry(e);
        for (;;) {
            const auto it = std::find_if(queue.begin(), queue.end(),
                                         [&](const TJob &j) { return j.entry == entry && j.serial < round; });
            if (it == queue.end())
                break;
            if (!it->context) {
                queue.erase(it);
                continue;
            }
            const TAnswer answer = Admit(entry);
            if (answer == TAnswer::Wait)
                break;
            const std::function<void()> run = std::move(it->run);
            queue.erase(it);
            if (answer == TAnswer::Run)
                run();
        }
    }
    if (!queue.empty())
        ArmTimer(false);
}

QTimer *TActivities::Timer()
{
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());   // goes with the application
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [] { Activities().RunWaiting(TQueueMoment::Idle); });
    }
    return timer;
}

void TActivities::ArmTimer(bool now)
{
    // Work that may run now is tried at the event loop's next turn, other
    // work every IdleRetryMs. Restarting the timer again and again would put
    // the queue off for ever: it is only ever brought forward.
    QTimer *t = Timer();
    if (t->isActive() && (!now || t->remainingTime() == 0))
        return;
    t->start(now ? 0 : IdleRetryMs);
}

TActivities &Activities()
{
    static TActivities activities;
    return activities;
}

TActivityScope::TActivityScope(TActivity activity, const void *key) : activity(activity), key(key)
{
    TActivities &a = Activities();
    ++a.depth[std::size_t(activity)];
    if (key)
        a.keyed.push_back({activity, key});
}

TActivityScope::~TActivityScope()
{
    TActivities &a = Activities();
    --a.depth[std::size_t(activity)];
    if (key) {
        // Scopes end innermost first, but look for it all the same.
        const auto it = std::find_if(a.keyed.rbegin(), a.keyed.rend(), [&](const TActivities::TMark &m) {
            return m.activity == activity && m.key == key;
        });
        if (it != a.keyed.rend())
            a.keyed.erase(std::next(it).base());
    }
}
