// Built-in test runs, the error list and the continuous BITE display against
// the receiver simulator, with an operator that answers the test-number
// dialog and presses RCL from inside the run's own event processing.
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <deque>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "core/program/activities.h"
#include "core/rigctl/serverconfig.h"
#include "tests/support/fakeport.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/screenshot.h"
#include "windows/uenttestno.h"
#include "windows/ufrscan.h"

namespace {

using TCmds = std::vector<std::string>;

// The clock in force for the link, a tenth of its pauses for the runs: the
// runs keep their order of steps and the suite stays quick. The part of a
// pause that is skipped still counts as time gone by, so that a run's
// sense of time is the one it would have.
class TQuickClock : public IClock {
public:
    explicit TQuickClock(IClock &base) : base(base) {}
    int64_t ElapsedMs() const override { return base.ElapsedMs() + skipped; }
    void SleepMs(int ms) override
    {
        if (ms <= 0)
            return;
        const int slept = std::max(1, ms / 10);
        base.SleepMs(slept);
        skipped += ms - slept;
    }

private:
    IClock &base;
    int64_t skipped = 0;
};

// What the BITE line showed.
struct TLook {
    QString text;
    bool red = false;
    bool bold = false;
    bool operator==(const TLook &) const = default;
};

TLook LookOf(const QLabel *l)
{
    return {l->text(), l->palette().color(QPalette::WindowText) == QColor(Qt::red), l->font().bold()};
}

void PrintTo(const TLook &l, std::ostream *os)
{
    *os << '"' << l.text.toStdString() << '"' << (l.red ? " red" : "") << (l.bold ? " bold" : "");
}

// Contrast of two colours as the accessibility guidelines reckon it (1 to 21).
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of an area of a picture has: what its text stands on.
QColor Ground(const QImage &picture, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

class BiteTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (ScreenshotsWanted())
            window->resize(1077, 320 + window->menuBar()->sizeHint().height());   // the design size
        dialog = std::make_unique<TFEntTestNo>();
        quickClock = std::make_unique<TQuickClock>(Clock());
        clock.emplace(quickClock.get());
        StartLooking();
    }
    void TearDown() override
    {
        tick.reset();
        clock.reset();
        dialog.reset();
        PanelFixture::TearDown();
    }

    // The operator looks at the panel every time the program processes events.
    void StartLooking()
    {
        tick = std::make_unique<QTimer>();
        tick->setInterval(0);
        QObject::connect(tick.get(), &QTimer::timeout, [this] { Look(); });
        tick->start();
    }

    void Look()
    {
        if (looking)
            return;   // the operator's own clicks run events too
        looking = true;
        const TLook now = LookOf(window->LBBITE);
        if (labels.empty() || labels.back() != now)
            labels.push_back(now);
        const bool visible = dialog->isVisible();
        if (visible && !dialogWasVisible)
            showings.push_back({dialog->windowTitle(), dialog->EDTESTNO->text(),
                                dialog->EDTESTNO->palette().color(QPalette::Text)});
        dialogWasVisible = visible;
        if (visible && !entries.empty()) {
            const QString entry = entries.front();
            entries.pop_front();
            if (entry.isNull()) {
                dialog->close();
            } else {
                dialog->EDTESTNO->setText(entry);
                Click(dialog->BOK);
                okColors.push_back(dialog->EDTESTNO->palette().color(QPalette::Text));
            }
        }
        if (PanelState == Panel::BiteFailed && !atFault) {
            atFault = true;
            Screenshot(window.get(), "bite-failed.png");
            failedLook = LookOf(window->LBBITE);
            if (continueAtFault) {
                Click(window->BRCL);
                stateAfterContinue = PanelState;
            }
        }
        if (PanelState != Panel::BiteFailed)
            atFault = false;
        if (action && action())
            action = nullptr;
        if (std::chrono::steady_clock::now() > deadline && PanelState != Panel::Off) {
            timedOut = true;   // never leave the suite waiting
            dialog->close();
            Click(window->BRCL);
        }
        looking = false;
    }

    // Starts a run from its menu entry; returns when the run's handler returns.
    void Run(QAction *entry)
    {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        entry->trigger();
        EXPECT_FALSE(timedOut) << "the run had to be stopped";
        EXPECT_TRUE(entries.empty()) << "dialog answers left over";
    }

    // Both timers on before the run, as a switched-on panel with the S-meter and the display has them.
    void StartTimers()
    {
        window->TSmeter->start();
        window->TBITE->start();
        QCoreApplication::processEvents();   // the display's first run, before the log is cleared
        sim->ClearLog();
        window->MSGDblClick();
    }

    QString Caption(const char *level, const char *test, const char *line1, const char *line2,
                    const char *result = "")
    {
        return QString("%1 test #%2 (%3, %4): %5").arg(level, test, line1, line2, result);
    }
    static TLook White(const QString &text) { return {text, false, false}; }
    static TLook RedBold(const QString &text) { return {text, true, true}; }

    // The looks that showed a text, in order, from the first one with `from` on.
    std::vector<TLook> LooksFrom(const QString &from) const
    {
        std::vector<TLook> r;
        for (const TLook &l : labels)
            if (!r.empty() || l.text == from)
                r.push_back(l);
        return r;
    }

    int Count(const std::string &command) const
    {
        const auto c = Commands();
        return int(std::count(c.begin(), c.end(), command));
    }

    struct Showing {
        QString title, text;
        QColor color;
    };

    std::unique_ptr<TFEntTestNo> dialog;
    std::unique_ptr<TQuickClock> quickClock;
    std::optional<TClockGuard> clock;
    std::unique_ptr<QTimer> tick;
    bool looking = false;
    std::deque<QString> entries;   // typed into the dialog, one per look; a null text closes it
    std::vector<Showing> showings;
    std::vector<QColor> okColors;
    bool dialogWasVisible = false;
    std::vector<TLook> labels;
    bool continueAtFault = false;
    bool atFault = false;
    TLook failedLook;
    int32_t stateAfterContinue = -1;
    std::function<bool()> action;   // runs at every look until it returns true
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    bool timedOut = false;
};

}   // namespace

TEST_F(BiteTest, ConfidenceRunShowsEachTestAndRclRestoresTimersAndState)
{
    StartTimers();
    const TRXState before = RXState;
    entries = {"1"};
    const QString test1 = Caption("Confidence BITE", "001", "Processor", "Checksum PD1");
    const QString test2 = Caption("Confidence BITE", "002", "Processor", "Checksum PD2");
    bool timersOffDuringRun = false;
    action = [&] {
        if (window->LBBITE->text() != test2)
            return false;
        timersOffDuringRun = !window->TSmeter->isActive() && !window->TBITE->isActive();
        EXPECT_EQ(PanelState, Panel::BiteConfidence);
        EXPECT_FALSE(window->BENTER->isEnabled());
        EXPECT_TRUE(window->BRCL->isEnabled());
        RXState.FreqHz = 1234;   // anything the run's time did to the state goes when RCL ends it
        Click(window->BRCL);
        return true;
    };
    Run(window->MBITEUCONF);

    ASSERT_FALSE(showings.empty());
    EXPECT_EQ(showings[0].title, "Enter start test #");
    EXPECT_EQ(showings[0].text, "001");
    std::vector<TLook> looks = LooksFrom(test1);
    ASSERT_GE(looks.size(), 4u);
    looks.resize(3);
    EXPECT_EQ(looks, (std::vector<TLook>{White(test1), White(test1 + "passed."), White(test2)}));
    // Then the line is emptied, and the continuous display, on again, has it.
    EXPECT_TRUE(window->LBBITE->text().startsWith("BITE Level 2, test #"))
        << window->LBBITE->text().toStdString();
    const TCmds sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "BITE2,001");
    EXPECT_EQ(Count("RCL"), 1);
    EXPECT_TRUE(timersOffDuringRun);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
    EXPECT_EQ(RXState.FreqHz, before.FreqHz);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(BusyFlag);
    EXPECT_FALSE(BiteStopFlag);
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
    EXPECT_TRUE(window->BENTER->isEnabled());
}

TEST_F(BiteTest, ResultAfterTheTestNumberEndsItsPollRoundsAtOnce)
{
    sim->ScriptAnswers("QBITE", {SimReply("BITE2,0014,more text"), SimReply("BITE2,0999;")});
    entries = {"14"};
    Run(window->MBITEUCONF);
    const QString test14 = Caption("Confidence BITE", "014", "Processor", "Parallel I/O 2");
    // The result ends the first round; the receiver still names 014, so it is polled once more.
    EXPECT_EQ(LooksFrom(test14),
              (std::vector<TLook>{White(test14), White(test14 + "passed."), White(test14),
                                  White(test14 + "passed."), White("BITE level 2 completed, no faults.")}));
    EXPECT_EQ(Count("QBITE"), 2);
}

TEST_F(BiteTest, FailedTestStopsTheRunUntilRclContinuesIt)
{
    StartTimers();
    TSimState s = sim->State();
    s.biteFaults = {553};
    sim->SetState(s);
    entries = {"552"};
    continueAtFault = true;
    Run(window->MBITEUCONF);

    const QString failed = Caption("Confidence BITE", "553", "IF Filter", "+15V rail", " failed.");
    EXPECT_EQ(failedLook, RedBold(failed));
    EXPECT_TRUE(Logged(failed));
    EXPECT_TRUE(Logged("Press RCL to continue."));
    EXPECT_EQ(Count("BITE2,554"), 1) << "RCL continued after the failed test";
    EXPECT_EQ(stateAfterContinue, Panel::BiteFailed);   // RCL itself leaves the state to the run
    const QString test554 = Caption("Confidence BITE", "554", "IF Filter", "-15V rail");
    const QString done = "BITE level 2 completed, failed: last failed test #553 (IF Filter,+15V rail).";
    EXPECT_EQ(LooksFrom(failed), (std::vector<TLook>{RedBold(failed), White(test554),
                                                     White(test554 + "passed."), RedBold(done)}));
    EXPECT_TRUE(Logged("Press RCL to terminate BITE."));
    EXPECT_EQ(PanelState, Panel::BiteDone);
    EXPECT_FALSE(BusyFlag);
    EXPECT_FALSE(window->TSmeter->isActive()) << "the timers wait for RCL";
    EXPECT_FALSE(window->TBITE->isActive());

    Click(window->BRCL);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(window->LBBITE->text(), "");
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
    EXPECT_EQ(Commands().back(), "RCL");
}

TEST_F(BiteTest, RclAfterAContinueStopsTheRunAsInARunningTest)
{
    TSimState s = sim->State();
    s.biteFaults = {5};
    sim->SetState(s);
    entries = {"4"};
    continueAtFault = true;
    int32_t stateAfter = -1;
    action = [&] {
        if (Count("BITE2,6") == 0 || PanelState == Panel::BiteFailed)
            return false;
        stateAfter = PanelState;
        Click(window->BRCL);
        return true;
    };
    Run(window->MBITEUCONF);
    EXPECT_EQ(stateAfter, Panel::BiteConfidence);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(Commands().back(), "RCL");
    EXPECT_EQ(window->LBBITE->text(), "");
}

TEST_F(BiteTest, EndMarkerCompletesTheLevelWithoutFaults)
{
    entries = {"554"};
    Run(window->MBITEUCONF);
    const QString test554 = Caption("Confidence BITE", "554", "IF Filter", "-15V rail");
    EXPECT_EQ(LooksFrom(test554), (std::vector<TLook>{White(test554), White(test554 + "passed."),
                                                      White("BITE level 2 completed, no faults.")}));
    EXPECT_EQ(PanelState, Panel::BiteDone);
    EXPECT_EQ(BiteLevelStr, "2");
}

TEST_F(BiteTest, NextTestAfter014HasNoLeadingZero)
{
    entries = {"13"};
    const QString test14 = Caption("Confidence BITE", "014", "Processor", "Parallel I/O 2");
    std::string nextWhile14;
    action = [&] {
        if (window->LBBITE->text() != test14)
            return false;
        nextWhile14 = NextTestStr;
        Click(window->BRCL);
        return true;
    };
    Run(window->MBITEUCONF);
    EXPECT_EQ(nextWhile14, "15");
}

TEST_F(BiteTest, FactoryRunKeepsGoingUntilRcl)
{
    entries = {"554"};
    const QString first = Caption("Factory BITE", "001", "Processor", "Checksum PD1");
    action = [&] {
        if (window->LBBITE->text() != first)
            return false;
        EXPECT_EQ(PanelState, Panel::BiteFactory);
        Click(window->BRCL);
        return true;
    };
    Run(window->MFACTBITE);
    EXPECT_TRUE(Logged("Press RCL to stop BITE."));
    EXPECT_EQ(Commands().front(), "BITE5,554");
    EXPECT_EQ(PanelState, Panel::Normal);
}

// The frequency-scan opener takes the panel for a scan. While a BITE run holds
// the panel (until RCL) it does nothing: the run goes on, and RCL gives the
// timers back as after any run.
TEST_F(BiteTest, FrequencyScanOpenerLeavesTheRunItsPanelUntilRcl)
{
    TFFRSCAN frscan;
    StartTimers();
    entries = {"553"};
    const QString test553 = Caption("Confidence BITE", "553", "IF Filter", "+15V rail");
    int32_t stateWhileRunning = -1;
    action = [&] {
        if (window->LBBITE->text() != test553)
            return false;
        window->MRXFREQSCAN->trigger();
        stateWhileRunning = PanelState;
        return true;
    };
    Run(window->MBITEUCONF);
    EXPECT_EQ(stateWhileRunning, Panel::BiteConfidence);
    EXPECT_EQ(window->LBBITE->text(), "BITE level 2 completed, no faults.") << "the run went on to its end";
    ASSERT_EQ(PanelState, Panel::BiteDone);

    window->MRXFREQSCAN->trigger();
    EXPECT_EQ(PanelState, Panel::BiteDone);
    EXPECT_FALSE(frscan.isVisible());
    EXPECT_TRUE(CommandsStartingWith("QSC").empty());

    Click(window->BRCL);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
}

// A finished run waits for RCL with the timers off. A frequency entry started
// then ("*" reaches the FREQ key in any state) ends the BITE as RCL would.
TEST_F(BiteTest, FrequencyEntryAfterTheEndMarkerEndsTheBiteAsRclWould)
{
    StartTimers();
    entries = {"554"};
    Run(window->MBITEUCONF);
    ASSERT_EQ(PanelState, Panel::BiteDone);
    QTest::keyClick(window.get(), '*');
    EXPECT_EQ(PanelState, Panel::FreqEntry);
    EXPECT_EQ(Count("RCL"), 1);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
}

// "Restore current state" where a run waits for RCL (at a failed test, after
// the end marker) refreshes the switched-on look; the keys stay the run's:
// RCL alone.
TEST_F(BiteTest, RestoreCurrentStateKeepsTheKeysOfTheRun)
{
    TSimState s = sim->State();
    s.biteFaults = {553};
    sim->SetState(s);
    entries = {"552"};
    std::map<int32_t, QStringList> keys;   // by panel state, right after the restore
    const auto restore = [&] {
        window->MRSTATE->trigger();
        keys[PanelState] = EnabledKeys(*window);
    };
    action = [&] {
        if (PanelState != Panel::BiteFailed)
            return false;
        restore();
        Click(window->BRCL);   // the run goes on after the failed test
        return true;
    };
    Run(window->MBITEUCONF);
    ASSERT_EQ(PanelState, Panel::BiteDone);
    restore();
    EXPECT_EQ(keys,
              (std::map<int32_t, QStringList>{{Panel::BiteFailed, {"BRCL"}}, {Panel::BiteDone, {"BRCL"}}}));
    EXPECT_EQ(Count("BITE2,554"), 1) << "RCL continued the run";
    EXPECT_EQ(Count("F7000000"), 2) << "each restore sent the state";
}

// However a run ends, the panel is back in normal mode with the lists and the
// receiver selector as usable as after power-on.
TEST_F(BiteTest, ListsAndSelectorComeBackWhenARunEnds)
{
    struct Case {
        const char *name;
        QAction *TDE3701::*entry;
        QString typed;
        std::function<bool()> end;   // at each look until it has ended the run
    } cases[] = {
        {"RCL while tests run", &TDE3701::MBITEUCONF, "1",
         [&] {
             const bool running = window->LBBITE->text().startsWith("Confidence BITE test #002");
             if (running)
                 Click(window->BRCL);
             return running;
         }},
        {"no usable report for 10 s", &TDE3701::MFACTBITE, "1",
         [&] {
             sim->ScriptAnswers("QBITE", {SimReply("#x7")}, true);
             return true;
         }},
        {"RCL in a fault-finding test", &TDE3701::MFFBITE, "206",
         [&] {
             const bool running = Logged("Press RCL to stop BITE.");
             if (running)
                 Click(window->BRCL);
             return running;
         }},
        {"RCL after the end marker", &TDE3701::MBITEUCONF, "554", [] { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->MSGDblClick();
        sim->ClearScripts();
        entries = {c.typed};
        action = c.end;
        Run((*window).*c.entry);
        if (PanelState == Panel::BiteDone)
            Click(window->BRCL);
        ASSERT_EQ(PanelState, Panel::Normal);
        for (QWidget *w : std::initializer_list<QWidget *>{window->CBXMODE, window->CBXBW, window->CBXAGC,
                                                           window->SPRXNUM, window->SPFREQ})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(window->BUSB->isEnabled());
    }
}

// Only a failed first "BITE" ends a run before it polls. A level run then
// leaves the timers off and the panel in its BITE state for RCL to give back;
// a fault-finding test, which nothing waits on, gives the panel back at once.
TEST_F(BiteTest, FailedStartCommandEndsTheRunBeforeItPolls)
{
    struct Case {
        const char *name;
        QAction *TDE3701::*entry;
        QString typed;
        int32_t stateAfter;
        bool timersOn;
    } cases[] = {
        {"confidence", &TDE3701::MBITEUCONF, "1", Panel::BiteConfidence, false},
        {"factory", &TDE3701::MFACTBITE, "1", Panel::BiteFactory, false},
        {"fault finding", &TDE3701::MFFBITE, "206", Panel::Normal, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartTimers();
        sim->ScriptAnswers("BITE", {{TSimAnswer::Silent, {}}}, true);
        entries = {c.typed};
        Run((*window).*c.entry);
        EXPECT_TRUE(Logged("Command failed."));
        EXPECT_TRUE(CommandsStartingWith("QBITE").empty());
        EXPECT_EQ(PanelState, c.stateAfter);
        EXPECT_EQ(window->TSmeter->isActive(), c.timersOn);
        EXPECT_EQ(window->TBITE->isActive(), c.timersOn);
        EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
        EXPECT_FALSE(FFBiteMode);

        sim->ClearScripts();
        Click(window->BRCL);
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_TRUE(window->TSmeter->isActive());
        EXPECT_TRUE(window->TBITE->isActive());
        EXPECT_TRUE(window->BENTER->isEnabled());
        EXPECT_FALSE(BusyFlag);
    }
}

TEST_F(BiteTest, DialogRefusesTextThatIsNotANumber)
{
    entries = {"12a", "554"};
    Run(window->MBITEUCONF);
    ASSERT_EQ(okColors.size(), 2u);
    EXPECT_EQ(okColors[0], QColor(Qt::red)) << "12a refused";
    EXPECT_EQ(Commands().front(), "BITE2,554") << "the run waited for a number";
    EXPECT_EQ(PanelState, Panel::BiteDone);

    dialog->EDTESTNO->setText("12a");
    dialog->BOKClick();
    EXPECT_FALSE(TestNoEntered);
    EXPECT_EQ(dialog->EDTESTNO->palette().color(QPalette::Text), QColor(Qt::red));
    dialog->EDTESTNO->setText("12");   // typing turns it black again
    EXPECT_EQ(dialog->EDTESTNO->palette().color(QPalette::Text), QColor(Qt::black));
    dialog->BOKClick();
    EXPECT_TRUE(TestNoEntered);
}

TEST_F(BiteTest, ClosingTheDialogAbandonsTheRun)
{
    StartTimers();
    entries = {QString()};
    Run(window->MBITEUCONF);
    EXPECT_TRUE(CommandsStartingWith("BITE").empty());
    EXPECT_TRUE(Logged("BITE cancelled."));
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
    EXPECT_FALSE(BusyFlag);
    EXPECT_TRUE(window->BENTER->isEnabled());
}

TEST_F(BiteTest, FaultFindingAsksAgainAfterAnErrorReply)
{
    entries = {"0", "206"};
    action = [&] {
        if (!Logged("Press RCL to stop BITE."))
            return false;
        EXPECT_EQ(PanelState, Panel::BiteFaultFinding);
        Click(window->BRCL);
        return true;
    };
    Run(window->MFFBITE);
    ASSERT_EQ(showings.size(), 2u);
    EXPECT_EQ(showings[0].title, "Enter test #");
    EXPECT_EQ(showings[1].title, "Enter test #");
    EXPECT_EQ(showings[1].text, "0") << "the typed text is kept";
    EXPECT_EQ(showings[1].color, QColor(Qt::red));
    EXPECT_TRUE(Logged("ERR2,\"BITE\",\"invalid test number\";"));
    EXPECT_TRUE(Logged("Executing test #206 (Reference/BFO, Ref Osc. varac V)"));
    EXPECT_EQ(Count("BITE4,000"), 1);
    EXPECT_EQ(Count("BITE4,206"), 1);
    EXPECT_EQ(Commands().back(), "RCL");
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(BusyFlag);
    EXPECT_FALSE(FFBiteMode);
}

TEST_F(BiteTest, ErrorListReadsTheFaultMemory)
{
    struct Case {
        std::vector<int> faults;
        QStringList lines;
        TCmds commands;
    } cases[] = {
        {{},
         {"----- Error list -----", "No more faults.", "--- End error list ---"},
         {"BITE7,001", "QBITE", "RCL"}},
        {{206, 5},
         {"----- Error list -----", "Test#: 0005 Out of tolerance", "Test#: 0206 Out of tolerance",
          "No more faults.", "--- End error list ---"},
         {"BITE7,001", "QBITE", "BITE7,002", "QBITE", "BITE7,003", "QBITE", "RCL"}},
    };
    for (const Case &c : cases) {
        TSimState s = sim->State();
        s.biteFaults = c.faults;
        sim->SetState(s);
        sim->ClearLog();
        window->MSGDblClick();
        Run(window->MDETERRLIST);
        EXPECT_EQ(window->MessageLines(), c.lines);
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(PanelState, Panel::Normal);
    }
}

TEST_F(BiteTest, ErrorListEndsOnASilentReceiverOrAfterAHundredEntries)
{
    sim->ScriptAnswers("QBITE", {{TSimAnswer::AckOnly, {}}}, true);
    Run(window->MDETERRLIST);
    EXPECT_EQ(Count("QBITE"), 3);
    EXPECT_TRUE(Logged("Error list stopped: no reply from the receiver."));
    EXPECT_EQ(window->MessageLines().back(), "--- End error list ---");

    sim->ClearScripts();
    sim->ScriptAnswers("QBITE", {SimReply("BITE7,0005,\"Out of tolerance\";")}, true);
    sim->ClearLog();
    window->MSGDblClick();
    Run(window->MDETERRLIST);
    EXPECT_EQ(Count("QBITE"), 100);
    EXPECT_EQ(window->MessageLines().count("Test#: 0005 Out of tolerance"), 100);
    EXPECT_TRUE(Logged("Error list stopped after 100 entries."));
    EXPECT_EQ(Commands().back(), "RCL");
}

TEST_F(BiteTest, ContinuousDisplayShowsTheResultOfEachFaultCode)
{
    auto display = [&] {
        window->TBITE->stop();
        window->MCONTBITE->setChecked(true);
        window->MCONTBITEClick();   // switching it on shows the status at once
        QCoreApplication::processEvents();
        return LookOf(window->LBBITE);
    };
    const QString test1 = "BITE Level 1, test #001 (Processor, Checksum PD1). Result: ";
    EXPECT_EQ(display(), White(test1 + "passed."));
    EXPECT_TRUE(window->LBFAULT->isHidden());
    EXPECT_EQ(Commands(), (TCmds{"QBITE", "QFAULT"}));

    sim->ScriptAnswers("QFAULT", {SimReply("FAULT5;")});
    EXPECT_EQ(display(), RedBold(test1 + "Serious faults detected."));
    EXPECT_FALSE(window->LBFAULT->isHidden());
    Screenshot(window.get(), "bite-continuous.png");

    sim->ScriptAnswers("QFAULT", {SimReply("FAULT3;")});
    EXPECT_EQ(display(), RedBold(test1 + "3?")) << "font left as it was";
    EXPECT_FALSE(window->LBFAULT->isHidden());
    EXPECT_EQ(RXState.FaultCode, 3);

    // Replies that cannot be read keep the last values; the test is then unknown.
    sim->ScriptAnswers("QBITE", {SimReply("")});
    sim->ScriptAnswers("QFAULT", {SimReply("FAULTx;")});
    EXPECT_EQ(display(), RedBold("BITE Level 1, test # (unknown, unknown). Result: 3?"));
    sim->ScriptAnswers("QBITE", {SimReply("BITE2,00")});
    sim->ScriptAnswers("QFAULT", {SimReply("FAULT0;")});
    EXPECT_EQ(display(), White("BITE Level 2, test # (unknown, unknown). Result: passed."));

    BusyFlag = true;   // another exchange is running: the display waits for the next time
    sim->ClearLog();
    display();
    EXPECT_TRUE(Commands().empty());
    BusyFlag = false;

    window->MCONTBITE->setChecked(false);
    window->MCONTBITEClick();
    EXPECT_FALSE(window->TBITE->isActive());
    EXPECT_EQ(window->LBBITE->text(), "");
}

// The BITE line at the font sizes of the menu, in the window's design size:
// each caption whole, in letters of at least 10 pixels, and in a colour that
// stands out from what it is drawn on, red as well as white.
TEST_F(BiteTest, BiteLineIsReadableAtEveryMagnification)
{
    window->resize(1077, 320 + window->menuBar()->sizeHint().height());
    const struct {
        const char *name, *fault;
    } looks[] = {{"passed", "FAULT0;"}, {"serious", "FAULT5;"}};
    for (QAction *size : {window->MMAG100, window->MMAG150, window->MMAG200}) {
        size->trigger();
        for (const auto &look : looks) {
            const std::string name = std::to_string(Tag(size)) + "-" + look.name;
            SCOPED_TRACE(name);
            sim->ScriptAnswers("QBITE", {SimReply("BITE2,0359;")});   // a long pair of table lines
            sim->ScriptAnswers("QFAULT", {SimReply(look.fault)});
            window->TBITE->stop();
            window->MCONTBITE->setChecked(true);
            window->MCONTBITEClick();
            QCoreApplication::processEvents();
            const TLabel *line = window->LBBITE;
            ASSERT_TRUE(line->text().startsWith("BITE Level 2, test #359 (Front End, 2nd mix drive lv1)."));
            ASSERT_TRUE(line->isVisibleTo(window.get()));

            const QFont drawn = line->DrawnFont();
            const QRect room = line->contentsRect();
            const QRect needed = QFontMetrics(drawn).boundingRect(
                room, int(line->alignment()) | Qt::TextWordWrap, line->text());
            EXPECT_LE(needed.height(), room.height());
            EXPECT_LE(needed.width(), room.width());
            EXPECT_GE(drawn.pixelSize(), 10);
            const QImage shot = window->grab().toImage();
            const QRect area(line->mapTo(window.get(), QPoint(0, 0)), line->size());
            EXPECT_GE(Contrast(line->palette().color(QPalette::WindowText), Ground(shot, area)), 4.5);
            Screenshot(window.get(), QString::fromStdString("bite-line-" + name + ".png"));
        }
    }
}

TEST_F(BiteTest, UnreadableReportsEndTheRunAndGiveThePanelBack)
{
    struct Case {
        const char *name;
        TSimAnswer answer;
    } cases[] = {
        {"empty", SimReply("")},
        {"truncated", SimReply("BITE2,00")},
        {"not a number", SimReply("BITE2,00x1;")},
        {"no reply", {TSimAnswer::AckOnly, {}}},
        {"silent", {TSimAnswer::Silent, {}}},
    };
    StartTimers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearScripts();
        sim->ScriptAnswers("QBITE", {SimReply("BITE2,0551;"), c.answer}, true);
        sim->ClearLog();
        window->MSGDblClick();
        entries = {"551"};
        Run(window->MBITEUCONF);
        EXPECT_TRUE(Logged("No BITE report from the receiver; BITE ended."));
        EXPECT_EQ(Commands().back(), "RCL");
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_FALSE(BusyFlag);
        EXPECT_TRUE(window->TSmeter->isActive());
        EXPECT_TRUE(window->TBITE->isActive());
        EXPECT_EQ(window->LBBITE->text(), "");
    }
}

// Line noise for a few poll rounds is no silent receiver: the run goes on
// once the reports come again. A receiver that sends no usable report for
// 10 s ends the run as RCL would.
TEST_F(BiteTest, OnlyALongSilenceEndsARun)
{
    const TSimAnswer noise = SimReply("#x7");
    sim->ScriptAnswers("QBITE", {SimReply("BITE5,0551;"), noise, noise, noise, noise, noise, noise,
                                 SimReply("BITE5,0552;")});
    entries = {"551"};
    const QString test552 = Caption("Factory BITE", "552", "IF Filter", "+5V rail");
    action = [&] {
        if (window->LBBITE->text() != test552)
            return false;
        Click(window->BRCL);
        return true;
    };
    Run(window->MFACTBITE);
    EXPECT_FALSE(Logged("No BITE report from the receiver; BITE ended."));
    EXPECT_FALSE(LooksFrom(test552).empty()) << "the run went on after the noise";
    EXPECT_EQ(Count("QBITE"), 8);
    EXPECT_EQ(Count("RCL"), 1);

    // Silence from test 553 on: the end comes after 10 s on the program's clock.
    sim->ClearScripts();
    sim->ScriptAnswers("QBITE", {SimReply("BITE5,0553;"), noise}, true);
    sim->ClearLog();
    window->MSGDblClick();
    entries = {"553"};
    const QString test553 = Caption("Factory BITE", "553", "IF Filter", "+15V rail");
    std::optional<int64_t> shownAt;
    action = [&] {
        if (window->LBBITE->text() == test553 && !shownAt)
            shownAt = Clock().ElapsedMs();
        return false;
    };
    Run(window->MFACTBITE);
    const int64_t endedAt = Clock().ElapsedMs();
    EXPECT_TRUE(Logged("No BITE report from the receiver; BITE ended."));
    ASSERT_TRUE(shownAt);
    EXPECT_GE(endedAt - *shownAt, 10000);
    EXPECT_EQ(Commands().back(), "RCL");
    EXPECT_EQ(PanelState, Panel::Normal);
}

TEST_F(BiteTest, PowerOffDuringARunEndsItWithoutWakingTheTimers)
{
    StartTimers();
    entries = {"1"};
    action = [&] {
        if (!window->LBBITE->text().startsWith("Confidence BITE test #002"))
            return false;
        window->MBITEUCONFClick();   // a second start meanwhile is refused
        window->SHSWMouseUp();
        return true;
    };
    Run(window->MBITEUCONF);
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_EQ(showings.size(), 1u);
    EXPECT_FALSE(window->TSmeter->isActive());
    EXPECT_FALSE(window->TBITE->isActive());
    EXPECT_FALSE(BusyFlag);
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
}

namespace {

// A place where a run, the error list or the channel-list read waits for the
// operator or is under way.
struct TWaitCase {
    const char *name;
    QAction *TDE3701::*entry;
    std::vector<int> faults;     // tests the receiver fails
    std::deque<QString> typed;   // answers to the test-number dialog
    enum Wait { Dialog, Running, FailedTest, FaultFinding, Finished, ListingErrors, ReadingChannels } wait;
};

void PrintTo(const TWaitCase &c, std::ostream *os) { *os << c.name; }

class BiteWaitTest : public BiteTest, public ::testing::WithParamInterface<TWaitCase> {
protected:
    // Starts the case's run; `act` runs once when the run waits where the case says.
    void RunUntilItWaits(const std::function<void()> &act)
    {
        const TWaitCase &c = GetParam();
        StartTimers();
        TSimState s = sim->State();
        s.biteFaults = c.faults;
        sim->SetState(s);
        entries = c.typed;
        action = [this, &c, act] {
            if (ReceiverOperationRunning())
                return false;   // between exchanges only, as a user's click lands
            if (!Waiting(c.wait))
                return false;
            act();
            return true;
        };
        Run((*window).*c.entry);
        if (c.wait == TWaitCase::Finished) {
            ASSERT_EQ(PanelState, Panel::BiteDone);
            act();
        }
    }

    bool Waiting(TWaitCase::Wait wait) const
    {
        switch (wait) {
        case TWaitCase::Dialog: return dialog->isVisible();
        case TWaitCase::Running: return window->LBBITE->text().startsWith("Confidence BITE test #002");
        case TWaitCase::FailedTest: return PanelState == Panel::BiteFailed;
        case TWaitCase::FaultFinding: return Logged("Press RCL to stop BITE.");
        case TWaitCase::Finished: return false;   // the run has returned by then
        case TWaitCase::ListingErrors: return Count("BITE7,002") > 0;
        case TWaitCase::ReadingChannels: return CommandsStartingWith("CHAN").size() >= 3;
        }
        return false;
    }
};

const TWaitCase Dialog{"AtTheTestNumberDialog", &TDE3701::MBITEUCONF, {}, {}, TWaitCase::Dialog};
const TWaitCase Running{"InAConfidenceRun", &TDE3701::MBITEUCONF, {}, {"1"}, TWaitCase::Running};
const TWaitCase Failed{"AtAFailedTest", &TDE3701::MBITEUCONF, {553}, {"552"}, TWaitCase::FailedTest};
const TWaitCase FaultFinding{"InAFaultFindingTest", &TDE3701::MFFBITE, {}, {"206"}, TWaitCase::FaultFinding};
const TWaitCase Finished{"AfterTheEndMarker", &TDE3701::MBITEUCONF, {}, {"554"}, TWaitCase::Finished};
const TWaitCase ErrorList{
    "InTheErrorList", &TDE3701::MDETERRLIST, {5, 206, 301}, {}, TWaitCase::ListingErrors};
const TWaitCase ChannelList{
    "InTheChannelListRead", &TDE3701::MUPFCHANLIST, {}, {}, TWaitCase::ReadingChannels};

std::string CaseName(const ::testing::TestParamInfo<TWaitCase> &i) { return i.param.name; }

class BiteExitTest : public BiteWaitTest {};
class BitePanelTakenTest : public BiteWaitTest {};
class BiteLostLineTest : public BiteWaitTest {};

// The power switch in the middle; the configuration holds the simulator's
// line so that the next power-on finds the receiver again.
class BitePowerOffTest : public BiteWaitTest {
protected:
    void SetUp() override
    {
        BiteWaitTest::SetUp();
        if (HasFatalFailure())
            return;
        CommParms.Protocol = 0;
        TCPServerPort = 0;   // any free port: tests may run side by side
        window->MCONTBITE->setChecked(false);
        window->SaveConfig();
    }
    void TearDown() override
    {
        BiteWaitTest::TearDown();
        ResetServerConfig();
    }
};

}   // namespace

// "Really exit?" answered Yes while a run waits ends the run at once: the
// program is ending. A test the receiver runs ends with RCL before the
// front-panel release; nothing else goes to the receiver.
TEST_P(BiteExitTest, ExitWhileARunWaitsEndsTheRun)
{
    std::size_t sentBeforeExit = 0;
    RunUntilItWaits([&] {
        sentBeforeExit = Commands().size();
        window->MExit->trigger();   // the scripted box answers Yes
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    });
    EXPECT_TRUE(ProcessExitRequested());
    const TCmds sent = Commands();
    ASSERT_GE(sent.size(), sentBeforeExit);
    const TCmds expected = GetParam().wait == TWaitCase::Dialog ? TCmds{"REM1"} : TCmds{"RCL", "REM1"};
    EXPECT_EQ(TCmds(sent.begin() + std::ptrdiff_t(sentBeforeExit), sent.end()), expected);
    EXPECT_EQ(sim->Activity(), TSimActivity{}) << "the receiver is no longer testing";
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
}

INSTANTIATE_TEST_SUITE_P(BiteWaits, BiteExitTest,
                         ::testing::Values(Dialog, Running, Failed, FaultFinding, Finished, ErrorList,
                                           ChannelList),
                         CaseName);

// Power-off in the middle of an operation that holds the receiver in a BITE
// level or its channel display ends that first with RCL, as the operation's
// own end would, so that the receiver is itself again: after the next
// power-on the program reads the receiver's own setting, not a channel's.
TEST_P(BitePowerOffTest, PowerOffInTheMiddleLeavesTheReceiverItself)
{
    std::size_t sentBeforeClick = 0;
    RunUntilItWaits([&] {
        sentBeforeClick = Commands().size();
        Click(window->SHSW);
    });
    ASSERT_EQ(PanelState, Panel::Off);
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
    const TCmds sent = Commands();
    ASSERT_GE(sent.size(), sentBeforeClick);
    EXPECT_EQ(TCmds(sent.begin() + std::ptrdiff_t(sentBeforeClick), sent.end()),
              (TCmds{"RCL", "REM1", "REM0"}));
    EXPECT_EQ(sim->Activity(), TSimActivity{}) << "still testing or showing channels";

    Click(window->SHSW);
    ASSERT_EQ(PanelState, Panel::Normal);
    const TSimState own = sim->State();
    EXPECT_EQ(RXState.FreqHz, own.freqHz);
    EXPECT_EQ(RXState.Mode, own.mode);
    EXPECT_EQ(RXState.AGCTime, own.agcTime);
    EXPECT_EQ(sim->Activity(), TSimActivity{});
}

// The serial device going in the middle: the operation ends at its next step,
// with one failure for the command that met the loss and nothing tried after
// it, and the panel then turns off as after any lost device.
TEST_P(BiteLostLineTest, LostLineEndsTheOperationAtOnce)
{
    RunUntilItWaits([&] {
        window->MSGDblClick();
        sim.reset();   // the device goes: its pseudo-terminal is closed
    });
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
    EXPECT_EQ(window->MessageLines().count("Serial device lost."), 1);
    EXPECT_LE(window->MessageLines().count("Command failed."), 1)
        << window->MessageLines().join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return PanelState == Panel::Off; }, 5000));
    EXPECT_FALSE(BusyFlag);
}

INSTANTIATE_TEST_SUITE_P(BiteWaits, BiteLostLineTest, ::testing::Values(Running, ErrorList, ChannelList),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(BiteWaits, BitePowerOffTest,
                         ::testing::Values(Running, Failed, FaultFinding, Finished, ErrorList, ChannelList),
                         CaseName);

// The "*" shortcut reaches the FREQ key in any state and starts a frequency
// entry in the middle of a run. The run gives back what it took: the receiver's
// test ends with RCL and the timers run again.
TEST_P(BitePanelTakenTest, FrequencyEntryTakingThePanelEndsTheRunAsRclWould)
{
    RunUntilItWaits([&] { QTest::keyClick(window.get(), '*'); });
    EXPECT_EQ(PanelState, Panel::FreqEntry) << "the entry goes on";
    EXPECT_EQ(Count("RCL"), 1);
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TBITE->isActive());
    EXPECT_FALSE(Activities().Running(TActivity::BiteRun));
}

INSTANTIATE_TEST_SUITE_P(BitePanelTaken, BitePanelTakenTest, ::testing::Values(Running, Failed, FaultFinding),
                         CaseName);
