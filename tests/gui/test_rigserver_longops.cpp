// Rig-control clients while a long operation has the receiver: the channel-list
// update, the error list and the scan windows let events run between their
// steps, and a client's setting then would be read into the channel table,
// measured, or restored at Close as the state from before the scan. Settings
// are refused as busy, queries answer from the program's state, and after the
// operation the receiver is where the operation leaves it.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <functional>

#include "core/program/activities.h"
#include "tests/support/event_probe.h"
#include "tests/support/scanwindows_fixture.h"

namespace {

constexpr const char *Settings = "F 7100000\nM USB 2700\nL AGC 3\n";
const std::vector<std::string> Refused = {"RPRT -14", "RPRT -14", "RPRT -14"};

bool IsNumber(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class RigServerLongOperationTest : public ScanWindowsClientFixture {
protected:
    void SetUp() override
    {
        ScanWindowsClientFixture::SetUp();
        TSimState s = TestState();
        s.biteFaults.clear();
        for (int t = 100; t < 130; ++t)   // an error list of 30 entries
            s.biteFaults.push_back(t);
        OpenWithClient(s);
        SavedRXState = RXState;   // as at the end of power-on
    }
    // The receiver as it was before: 7 MHz, AM, the 3 kHz filter, AGC LONG.
    void ExpectReceiverAsBefore()
    {
        const TSimState s = sim->State();
        EXPECT_EQ(s.freqHz, 7'000'000);
        EXPECT_EQ(s.mode, 3);
        EXPECT_EQ(s.bwNumber, 2);
        EXPECT_EQ(s.agcTime, 2);
        EXPECT_EQ(RXState.FreqHz, 7'000'000);
        EXPECT_EQ(RXState.Mode, 3);
        EXPECT_EQ(RXState.AGCTime, 2);
    }
    bool ClientTuningReachedTheReceiver() const
    {
        const std::vector<std::string> s = SettingCommands(*sim);
        return std::find(s.begin(), s.end(), "F7100000") != s.end();
    }
    // Any frequency, mode, filter or AGC setting (none is the operation's own).
    bool SettingReachedTheReceiver() const
    {
        for (const std::string &c : SettingCommands(*sim))
            if (c.starts_with("F") || c.starts_with("M") || c.starts_with("AGC") || c.starts_with("B1,"))
                return true;
        return false;
    }
};

// The settings and a query sent once the operation runs, and the answers
// taken while it still runs.
TEST_F(RigServerLongOperationTest, SettingsAreRefusedWhileTheChannelListOrTheErrorListIsRead)
{
    struct Case {
        const char *name;
        std::function<void()> run;
        std::function<bool()> running;
    };
    const Case cases[] = {
        {"channel-list update", [&] { window->MUPFCHANLISTClick(); }, [] { return InputLock; }},
        {"error list", [&] { window->MDETERRLISTClick(); },
         [&] { return Activities().Running(TActivity::BiteRun); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearLog();
        std::string inside;   // answers that came while the operation ran
        // Held between two of its steps until the answers are in: a quick
        // machine may run all the other steps in no time.
        TEventHold hold([&] { return c.running() && !ReceiverOperationRunning(); },
                        [&] { client.Send(std::string(Settings) + "f\n"); },
                        [&] {
                            inside += client.socket.readAll().toStdString();
                            return std::count(inside.begin(), inside.end(), '\n') >= 4;
                        });
        c.run();
        ASSERT_TRUE(hold.Held()) << "the operation let no events run between its steps";
        EXPECT_TRUE(hold.Done()) << "not all answered during the operation";
        std::vector<std::string> answers;
        for (std::size_t p; (p = inside.find('\n')) != std::string::npos; inside.erase(0, p + 1))
            answers.push_back(inside.substr(0, p));
        ASSERT_EQ(answers.size(), 4u) << "not all answered during the operation";
        EXPECT_EQ(std::vector<std::string>(answers.begin(), answers.begin() + 3), Refused);
        EXPECT_TRUE(IsNumber(answers[3])) << answers[3];
        EXPECT_FALSE(SettingReachedTheReceiver());
        ExpectReceiverAsBefore();
        EXPECT_EQ(client.Ask("f"), "7000000");
    }
    // Afterwards the client's settings act again.
    EXPECT_EQ(client.Ask("F 7100000"), "RPRT 0");
    EXPECT_EQ(sim->State().freqHz, 7'100'000);
}

// "Restore previous state after scan": Close gives the receiver the state
// from before the scan, whatever a client asked for while the window had it.
TEST_F(RigServerLongOperationTest, RestoreAfterAScanIgnoresAClientsTuning)
{
    window->MRESTSTATE->setChecked(true);
    // Program channels 3 and 7: USB with AGC SHORT on frequencies of their own.
    for (int n = 0; n < 100; ++n) {
        TRXState &c = RXChannels[std::size_t(n)];
        c = RXState;
        c.FreqHz = 1'000'000 + n * 1000;
        c.Mode = 1;
        c.BWType = 1;
        c.BWNumber = 1;
        c.AGCTime = 0;
        c.ScanFlag = n == 3 || n == 7;
    }
    struct Case {
        const char *name;
        std::function<void()> open, start, close;
        bool loop;   // Start runs the scan inside its handler until pressed again
    };
    const auto closeChannels = [&] { ch->BCLOSEClick(); };
    const Case cases[] = {
        {"program channels",
         [&] {
             window->MUSEPROGCH->setChecked(true);
             window->BSCANClick();
             ch->FSPDWELL->setValue(0.05);
             ch->BAPPLYClick();
         },
         [&] { ch->BSTARTSTOPSCANClick(); }, closeChannels, true},
        {"receiver channels",
         [&] {
             window->MUSEPROGCH->setChecked(false);
             window->BSCANClick();
             ch->BAPPLYClick();
         },
         [&] { ch->BSTARTSTOPSCANClick(); }, closeChannels, false},
        {"frequency scan",
         [&] {
             window->MRXFREQSCANClick();
             fr->BAPPLYClick();
         },
         [&] { fr->BSTARTSTOPSCANClick(); }, [&] { fr->BCLOSEClick(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearLog();
        c.open();
        ASSERT_EQ(PanelState, Panel::Scanning);
        // The window has the receiver before the scan starts, too.
        EXPECT_EQ(client.Ask("L AGC 3"), "RPRT -14");
        std::string answer;
        if (c.loop) {
            bool sent = false, stopped = false;
            TEventProbe probe([&] {
                if (!ScanActive)
                    return;
                if (!sent && !SettingCommands(*sim).empty()) {   // a channel has gone out
                    sent = true;
                    client.Send("F 7100000\n");
                }
                if (sent && !stopped && answer.find('\n') == std::string::npos)
                    answer += client.socket.readAll().toStdString();
                if (!stopped && answer.find('\n') != std::string::npos) {
                    stopped = true;
                    c.start();   // the second press
                }
            });
            c.start();
            ASSERT_TRUE(stopped);
            answer.pop_back();
        } else {
            c.start();
            ASSERT_TRUE(ScanActive);
            answer = client.Ask("F 7100000");
        }
        EXPECT_EQ(answer, "RPRT -14");
        c.close();
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_FALSE(ClientTuningReachedTheReceiver());
        ExpectReceiverAsBefore();
        EXPECT_EQ(client.Ask("f"), "7000000");
    }
}

}   // namespace
