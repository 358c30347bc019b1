#pragma once
// What the program is in the middle of, and what each way in does meanwhile.
//
// Everything runs on one thread, yet much of the program pumps events while
// it waits: an exchange with the receiver, logging, a box, a long loop
// between two of its steps. A click, a timer tick, a key or a rig-control
// line can therefore come half-way through another operation. Each such
// operation marks itself for its length with a TActivityScope; each way in
// asks Admit() whether it runs, waits or is refused now, and the answers of
// all of them stand in one table (activities.cpp). What has to wait goes
// into one queue, tried again when the program is idle and between two
// exchanges of a long loop.
//
// The panel's own flags (BusyFlag, InputLock, ScanActive, ...) keep their
// meaning; the table reads the ones it needs as activities of their own.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class QTimer;

enum class TActivity : uint8_t {
    // Entered through a TActivityScope:
    Exchange,        // an exchange with the receiver, or a rig-control command that talks to it
    PowerSequence,   // power-on, power-off, a switch to another receiver
    FirstShowing,    // the main window is shown the first time (its resizes and FormShow pump events)
    RigCommand,      // a rig-control client's command runs
    ServingClient,   // a receive handler of one rig-control client runs (keyed by the client)
    BiteRun,         // a BITE run, a fault-finding test or the error list
    BiteDisplay,     // the continuous BITE display's exchange
    BandScan,        // the band-scan window's scan loop (keyed by the window)
    BandScanLoad,    // the band-scan window reads a file (keyed by the window)
    KeyForwarding,   // a previewed key is handed on to its control
    SelectorInput,   // user input is delivered to the receiver selector
    WakeUp,          // the link polls for the receiver at power-on (keyed by the link)
    EventPump,       // DoMessages runs
    ExitQuestion,    // "Really exit?" is asked
    // Read from the panel's flags and from Qt:
    Busy,              // BusyFlag: a handler's exchange holds the receiver
    PanelScan,         // a scan window has the panel (PanelState scanning, or ScanActive)
    PanelBite,         // a BITE level has the panel until RCL (PanelState 7 to 11)
    ChannelListRead,   // InputLock: "Update channel list" runs
    NestedLoop,        // a modal box or another nested event loop runs
};
inline constexpr std::size_t ActivityCount = std::size_t(TActivity::NestedLoop) + 1;

// The ways into the program that may come while something else runs.
enum class TEntry : uint8_t {
    PowerClick,           // a click on the power switch
    PowerSwitchOn,        // the click acts: power-on
    PowerSwitchOff,       // the click acts: power-off
    SelectorChange,       // the receiver selector's value changed
    ReceiverSwitch,       // ... and would switch to another receiver
    SelectorEvent,        // an input event for the selector
    LevelPoll,            // the level meter's timer
    BiteDisplayTick,      // the continuous BITE display's timer
    BiteStart,            // a BITE menu action
    RigLine,              // a rig-control client's next command line
    RigClientInput,       // new text from a client whose receive handler runs
    RigSetter,            // a rig-control command that changes the receiver
    PreviewedKey,         // a key the main window previews for the panel
    PanelKey,             // the panel's key handling (FormKeyPress)
    LostDevicePowerOff,   // the panel goes off after the device was lost
    BandScanStart,        // the band-scan window's Start
    BandScanLoadFile,     // the band-scan window's Load
    BandScanSave,         // the band-scan window's Save
};
inline constexpr std::size_t EntryCount = std::size_t(TEntry::BandScanSave) + 1;

enum class TAnswer : uint8_t {
    Run,      // go ahead now
    Wait,     // queue it: it runs when the activity has ended
    Refuse,   // not now and not later: the entry point does nothing, or answers busy
};

// Where the queue is tried.
enum class TQueueMoment : uint8_t {
    Idle,               // the queue's timer, from an event loop
    BetweenExchanges,   // the end of an event pump between two exchanges of a long loop
};

class TActivities {
public:
    bool Running(TActivity activity, const void *key = nullptr) const;   // key null: any
    TAnswer Admit(TEntry entry, const void *key = nullptr) const;

    // Runs job now if the entry is admitted, queues it if it must wait (in
    // place of a job of the same entry and context already queued), drops
    // it if refused.
    TAnswer RunOrWait(TEntry entry, QObject *context, std::function<void()> job);
    // Queues job for when the entry is admitted; a job of the same entry and
    // context queued before is replaced. The job is dropped once context is gone.
    void WhenIdle(TEntry entry, QObject *context, std::function<void()> job);
    bool Waiting(TEntry entry) const;
    void Cancel(TEntry entry);
    // Runs the queued jobs that may run now and at this moment, in the order
    // of TEntry (a click on the power switch before a rig-control line, ...),
    // and the jobs of one entry in the order they were queued.
    void RunWaiting(TQueueMoment moment);
    // The timer that tries the queue from the event loop while work waits:
    // at the loop's next turn for work that may run now, else every 10 ms.
    QTimer *Timer();

private:
    friend class TActivityScope;
    struct TMark {
        TActivity activity;
        const void *key;
    };
    struct TJob {
        TEntry entry;
        QPointer<QObject> context;
        std::function<void()> run;
        uint64_t serial;
    };

    std::array<int, ActivityCount> depth{};
    void ArmTimer(bool now);

    std::vector<TMark> keyed;   // marks of keyed activities, innermost last
    std::vector<TJob> queue;    // in the order queued
    uint64_t nextSerial = 0;
    QPointer<QTimer> timer;
};

// The program's activities: one thread, one program.
TActivities &Activities();

// Marks an activity for the scope's length; scopes of one activity nest.
class TActivityScope {
public:
    explicit TActivityScope(TActivity activity, const void *key = nullptr);
    ~TActivityScope();
    TActivityScope(const TActivityScope &) = delete;
    TActivityScope &operator=(const TActivityScope &) = delete;

private:
    TActivity activity;
    const void *key;
};
