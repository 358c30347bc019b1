// Front-panel keys, panel modes and keyboard shortcuts against the receiver simulator.
#include <QComboBox>

#include "tests/support/panel_fixture.h"

namespace {

using TCmds = std::vector<std::string>;

// Adds keypad helpers on top of PanelFixture, whose Press, Type, Commands and Logged drive the
// window and read back what the receiver simulator received.
class KeysTest : public PanelFixture {
protected:
    TJButton *Digit(int d) const { return window->BDigits[static_cast<std::size_t>(d)]; }
    void PressDigits(const QString &digits)
    {
        // Each character must be '0' to '9': subtracting '0' turns it into the index into BDigits.
        for (QChar c : digits)
            Press(Digit(c.unicode() - '0'));
    }
};

}   // namespace

// FREQ followed at once by ENTER sends a zero frequency rather than leaving the entry.
TEST_F(KeysTest, FrequencyEntryWithoutDigitsTunesToZero)
{
    Press(window->BFREQ);
    EXPECT_EQ(PanelState, Panel::FreqEntry);
    // The '-' marks the next place to be filled, here the first of the five kHz places.
    EXPECT_EQ(window->GetRxstring(), "-0000.000");
    EXPECT_TRUE(Logged("Enter frequency in kHz."));
    Press(window->BENTER);
    EXPECT_EQ(Commands(), TCmds{"F0"});
    EXPECT_EQ(RXState.FreqHz, 0);
    EXPECT_EQ(PanelState, Panel::Normal);
    // After an entry tuning is locked, and the LOCK label stays visible until it is unlocked.
    EXPECT_FALSE(RXState.TuneEnabled);   // LOCK until TUNE + or a knob click
    EXPECT_FALSE(window->LBLOCK->isHidden());
}

TEST_F(KeysTest, FrequencyEntryFromKeypadAndKeyboard)
{
    // The same entry is made with the panel keys and with the keyboard, where '*' opens the entry
    // the way FREQ does and Return acts as ENTER.
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "keypad");
        RXState.TuneEnabled = true;
        RXState.FreqHz = 7000000;
        SavedRXState = RXState;
        sim->ClearLog();
        if (keyboard) {
            Type("*1234");
        } else {
            Press(window->BFREQ);
            PressDigits("1234");
        }
        // The four digits fill the first four kHz places from the left, and '-' sits on the fifth.
        EXPECT_EQ(window->GetRxstring(), "1234-.000");
        if (keyboard)
            TypeReturn();
        else
            Press(window->BENTER);
        // On ENTER the unfilled fifth place becomes 0: 12340.000 kHz, or 12,340,000 Hz.
        EXPECT_EQ(Commands(), TCmds{"F12340000"});
        EXPECT_EQ(RXState.FreqHz, 12340000);
        // SavedRXState is changed too, only after the receiver acknowledged "F".
        EXPECT_EQ(SavedRXState.FreqHz, 12340000);   // taken when "F" was acknowledged
        EXPECT_EQ(window->GetRxstring(), "12340.000");
        EXPECT_EQ(sim->State().freqHz, 12340000);
    }
}

TEST_F(KeysTest, ThreeDecimalEntryIsTunedToTheExactHz)
{
    Press(window->BFREQ);
    // Eight digits fill the five kHz places and the three decimals, so the entry reaches single
    // Hz: 14200.001 kHz is F14200001.
    PressDigits("14200001");
    Press(window->BENTER);
    EXPECT_EQ(Commands(), TCmds{"F14200001"});
}

// With a 1000 Hz step a key press that would leave 0 to 29,999,999 Hz is refused, not clamped.
// 29,999,499 + 1000 = 30,000,499 is refused; 29,998,999 + 1000 = 29,999,999 is sent. Likewise 500
// - 1000 is refused, while 1000 - 1000 = 0 is sent.
TEST_F(KeysTest, PlusAndMinusStopAtTheRangeEnds)
{
    struct Case {
        int32_t freq;
        const char *key;
        int32_t expected;
        TCmds sent;
    } cases[] = {
        {29999499, "+", 29999499, {}},   // 500 Hz below the top: a whole step does not fit
        {29998999, "+", 29999999, {"F29999999"}},
        {500, "-", 500, {}},
        {1000, "-", 0, {"F0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + std::to_string(c.freq));
        RXState.FreqHz = c.freq;
        RXState.TuneStep = 1000;
        RXState.TuneEnabled = true;
        sim->ClearLog();
        Type(c.key);
        EXPECT_EQ(RXState.FreqHz, c.expected);
        EXPECT_EQ(Commands(), c.sent);
    }
}

TEST_F(KeysTest, SlashCyclesTheTuningStep)
{
    RXState.TuneStep = 1;
    // '/' multiplies the step by ten up to 1000, then goes to -1, which locks tuning, and after
    // that back to 1. No command goes to the receiver.
    const int32_t steps[] = {10, 100, 1000, -1, 1};
    for (int32_t s : steps) {
        Type("/");
        EXPECT_EQ(RXState.TuneStep, s);
        EXPECT_EQ(RXState.TuneEnabled, s != -1);
        EXPECT_EQ(window->LBLOCK->isHidden(), s != -1) << s;
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, FSelectsFskInFmAndFmOtherwise)
{
    // From mode 4 the first command sent is M6; from modes 1 and 5 it is M4.
    struct Case {
        int mode;
        const char *expected;
    } cases[] = {{4, "M6"}, {1, "M4"}, {5, "M4"}};
    for (const auto &c : cases) {
        RXState.Mode = c.mode;
        sim->ClearLog();
        Type("f");
        ASSERT_FALSE(Commands().empty()) << c.mode;
        EXPECT_EQ(Commands().front(), c.expected) << c.mode;
    }
}

TEST_F(KeysTest, StarDuringAnEntryOnlyLogs)
{
    // A keyboard '*' opens the entry, and "12" fills two places.
    Type("*12");
    EXPECT_EQ(PanelState, Panel::FreqEntry);
    window->MSGDblClick();
    // A second '*' only logs a message. The entry and its digits stay, and the next digit goes on
    // filling places.
    Type("*");
    EXPECT_TRUE(Logged("Tuning disabled."));
    EXPECT_EQ(window->GetRxstring(), "12-00.000");
    Type("3");
    EXPECT_EQ(window->GetRxstring(), "123-0.000");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, ShortcutsIgnoredWhileTheFrequencyEditHasFocus)
{
    window->activateWindow();
    window->SPFREQ->setFocus();
    // Focus may change only after the window has been activated, so the test waits until the edit
    // really holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SPFREQ->hasFocus(); }));
    const int32_t step = RXState.TuneStep;
    // None of these characters reaches the panel while the frequency edit has focus.
    QTest::keyClicks(window->SPFREQ, "u/*r");
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(RXState.TuneStep, step);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, ShortcutsReachThePanelWhateverControlHasFocus)
{
    window->activateWindow();
    window->CBXAGC->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CBXAGC->hasFocus(); }));
    // A combo box with focus does not take the keys, so 'u' still reaches the panel and sends M1.
    QTest::keyClicks(window->CBXAGC, "u");
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().front(), "M1");
}

TEST_F(KeysTest, MenuPagesCycleAndRclLeaves)
{
    // MENU goes through pages 1 to 6 and then back to 1. The pane is cleared before each press, so
    // every press must log the RCL hint again.
    const int32_t pages[] = {1, 2, 3, 4, 5, 6, 1};
    for (int32_t p : pages) {
        // Double-clicking the message pane clears what Logged sees, as the last test in
        // test_knob.cpp shows.
        window->MSGDblClick();
        Press(window->BMENU);
        EXPECT_EQ(PanelState, Panel::Menu);
        EXPECT_EQ(MenuPage, p);
        EXPECT_EQ(window->LBDISPLINE1->text(), "    Menu system     ");
        EXPECT_EQ(window->LBDISPLINE2->text(), "not yet implemented ");
        EXPECT_TRUE(Logged("Press RCL to continue."));
    }
    Press(window->BRCL);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(MenuPage, 1);
    EXPECT_NE(window->LBDISPLINE1->text(), "    Menu system     ");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, ProgramChannelStoreKeepsTheStateBeforeStoreWithTheShownScanFlag)
{
    // Program channels are kept in RXChannels rather than in the receiver, so storing and
    // recalling them sends nothing until a recall is confirmed.
    window->MUSEPROGCH->setChecked(true);
    CurChannel = 7;
    RXState.FreqHz = 5123000;
    RXState.Mode = 2;
    const TRXState before = RXState;
    Press(window->BSTORE);
    EXPECT_EQ(PanelState, Panel::ChanStore);
    EXPECT_EQ(ChannelShown(), "07");
    Press(window->BSCAN);   // flags the channel for the program-run scan
    EXPECT_FALSE(window->LBSCAN->isHidden());
    Press(window->BENTER);
    EXPECT_EQ(PanelState, Panel::Normal);
    TRXState expected = before;
    expected.ScanFlag = true;
    // The stored channel equals the state from before STORE, with only ScanFlag changed by SCAN.
    EXPECT_EQ(RXChannels[7], expected);
    EXPECT_EQ(RXState.FreqHz, 5123000);
    // After the store tuning is left locked.
    EXPECT_FALSE(RXState.TuneEnabled);
    EXPECT_EQ(CurChannel, 7);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, ChannelTypedOnTheKeypadIsTheOneStoredAndRecalled)
{
    window->MUSEPROGCH->setChecked(true);
    CurChannel = 7;
    RXState.FreqHz = 3500000;
    Press(window->BSTORE);
    // Typed digits replace the channel shown by STORE, so the store goes to 42 and channel 7 stays
    // empty.
    PressDigits("42");
    EXPECT_EQ(ChannelShown(), "42");
    Press(window->BENTER);
    EXPECT_EQ(RXChannels[42].FreqHz, 3500000);
    EXPECT_EQ(RXChannels[7].FreqHz, 0);
    EXPECT_EQ(CurChannel, 42);
    EXPECT_TRUE(Commands().empty());

    // Recall sends the whole stored state.
    RXChannels[42].FreqHz = 9100000;
    RXChannels[42].Mode = 3;
    Press(window->BCHAN);
    EXPECT_EQ(PanelState, Panel::ChanRecall);
    EXPECT_EQ(ChannelShown(), "42");
    // During recall RXState shows the channel, but nothing is sent before ENTER.
    EXPECT_EQ(RXState.FreqHz, 9100000);   // shown only
    EXPECT_TRUE(Commands().empty());
    Press(window->BENTER);
    EXPECT_EQ(PanelState, Panel::Normal);
    // Only the frequency command is checked here, from among what ENTER sends.
    EXPECT_EQ(CommandsStartingWith("F"), TCmds{"F9100000"});
    EXPECT_EQ(sim->State().freqHz, 9100000);
}

TEST_F(KeysTest, ReceiverChannelRecall)
{
    TSimState s = sim->State();
    s.channel = 7;
    s.channels[23].freqHz = 6100000;
    s.channels[23].mode = 1;
    sim->SetState(s);
    // With program channels off, CHAN works on the receiver's own channels: it asks for the
    // current channel and turns DLTA on.
    window->MUSEPROGCH->setChecked(false);
    Press(window->BCHAN);
    EXPECT_EQ(PanelState, Panel::ChanRecall);
    const TCmds got = Commands();
    // min keeps the range valid even if fewer than three commands arrived, so the comparison fails
    // rather than reading past the end.
    const TCmds first3(got.begin(), got.begin() + std::min<std::size_t>(3, got.size()));
    EXPECT_EQ(first3, (TCmds{"QCHAN", "DLTA", "CHAN 7"}));
    EXPECT_EQ(ChannelShown(), "07");
    EXPECT_EQ(CurChannel, 7);
    EXPECT_TRUE(DltaActive);

    sim->ClearLog();
    PressDigits("23");
    EXPECT_EQ(ChannelShown(), "23");
    Press(window->BENTER);
    const TCmds sent = Commands();
    ASSERT_GE(sent.size(), 2u);
    // ENTER sends RCL and then the channel with two digits; the receiver's stored state then shows
    // as RXState.
    EXPECT_EQ(TCmds(sent.begin(), sent.begin() + 2), (TCmds{"RCL", "CHAN23"}));
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(CurChannel, 23);
    EXPECT_EQ(RXState.FreqHz, 6100000);
}

TEST_F(KeysTest, ReceiverChannelStoreFailureKeepsTheStoreMode)
{
    window->MUSEPROGCH->setChecked(false);
    Press(window->BSTORE);
    ASSERT_EQ(PanelState, Panel::ChanStore);
    sim->ClearLog();
    // With Silence the receiver does not answer, so the store command fails.
    sim->SetFault(TSimFault::Silence);
    Press(window->BENTER);
    // A failed store leaves the store mode in place so that it can be tried again.
    EXPECT_EQ(PanelState, Panel::ChanStore);
    EXPECT_TRUE(Logged("Command failed."));
    sim->SetFault(TSimFault::None);
    // RCL's button is disabled in this mode, yet the 'r' shortcut still leaves it and clears
    // DltaActive.
    EXPECT_FALSE(window->BRCL->isEnabled());   // not a key of the store mode; the shortcut still works
    Type("r");
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(DltaActive);
}

TEST_F(KeysTest, RemTogglesRemoteModeAndDoesNothingWhileOff)
{
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        window->MLOCKRX->setChecked(locked);
        sim->ClearLog();
        Press(window->BREM);
        ASSERT_FALSE(Commands().empty());
        // The lock menu decides the REM form: REM2 when checked, REM1 when not.
        EXPECT_EQ(Commands().front(), locked ? "REM2" : "REM1");
        // at(1) throws if only one command was sent, which the test reports as a failure.
        EXPECT_EQ(Commands().at(1), "QALL");   // status read while remote
        EXPECT_TRUE(RemoteActive);
        EXPECT_FALSE(window->LBREMOTE->isHidden());
        sim->ClearLog();
        Press(window->BREM);
        EXPECT_EQ(Commands(), TCmds{"REM0"});
        EXPECT_FALSE(RemoteActive);
        EXPECT_TRUE(window->LBREMOTE->isHidden());
    }

    Press(window->BREM);
    ASSERT_TRUE(RemoteActive);
    // Setting the Off state and disabling the controls by hand stands for a receiver that is off.
    // Neither REM nor keyboard tuning sends anything, and RemoteActive keeps its value.
    PanelState = Panel::Off;
    window->DisableAllControls();
    sim->ClearLog();
    Press(window->BREM);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(RemoteActive);
    Type("u+");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, LoudspeakerKeyMutesAndUnmutes)
{
    RXState.MuteOn = false;
    Press(window->BLS);
    EXPECT_TRUE(RXState.MuteOn);
    EXPECT_TRUE(Logged("WARNING: audio muted!"));
    EXPECT_FALSE(window->LBMUTE->isHidden());
    Press(window->BLS);
    EXPECT_FALSE(RXState.MuteOn);
    EXPECT_TRUE(window->LBMUTE->isHidden());
    EXPECT_EQ(CommandsStartingWith("MUTE"), (TCmds{"MUTE1", "MUTE0"}));

    // With the receiver silent, pressing LS fails: RXState.MuteOn stays false and only a failure
    // is logged.
    sim->SetFault(TSimFault::Silence);
    window->MSGDblClick();
    Press(window->BLS);
    EXPECT_FALSE(RXState.MuteOn);   // only an acknowledged "MUTE" changes it
    EXPECT_TRUE(Logged("Command failed."));
}

TEST_F(KeysTest, BfoKeyAndEnterReturnToNormal)
{
    Press(window->BBFO);
    EXPECT_EQ(PanelState, Panel::BFOAdjust);
    EXPECT_FALSE(window->LBBFO->isHidden());
    EXPECT_TRUE(Logged("Set BFO frequency."));
    Press(window->BENTER);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, AddressEntryTakesOnlyTheEnterKey)
{
    // Two address characters give an entry string of two places, shown as " _".
    CommParms.NumAddrChars = 2;
    Press(window->BADDR);
    EXPECT_EQ(PanelState, Panel::AddrDisplay);
    // The first ADDR press shows the address; a second press starts the entry.
    Press(window->BADDR);
    EXPECT_EQ(PanelState, Panel::AddrEntry);
    EXPECT_EQ(window->GetAddrString(), " _");
    // The keyboard's Return does nothing in address entry; only the panel's ENTER key is taken
    // here.
    TypeReturn();
    EXPECT_EQ(PanelState, Panel::AddrEntry);
    Press(window->BENTER);   // " _" is no number: nothing happens
    EXPECT_EQ(PanelState, Panel::AddrEntry);
    EXPECT_FALSE(window->LBADDRTENS->isHidden());
    Press(window->BRCL);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KeysTest, BusyHandlersDropTheirEvent)
{
    PanelState = Panel::FreqEntry;
    window->PutRXString("-0000.000");
    // While BusyFlag is set, a digit press is dropped rather than queued, so the display keeps its
    // value.
    BusyFlag = true;
    Press(Digit(1));
    EXPECT_EQ(window->GetRxstring(), "-0000.000");
    BusyFlag = false;

    // RCL at a halted BITE while another exchange runs: nothing sent, the run keeps waiting.
    PanelState = Panel::BiteFailed;
    BiteStopFlag = false;
    BusyFlag = true;
    // A BITE run that has stopped waits for RCL, and while busy the click neither sends a command
    // nor sets BiteStopFlag.
    window->BRCLClick();
    EXPECT_FALSE(BiteStopFlag);
    EXPECT_TRUE(Commands().empty());
    BusyFlag = false;
    // The command is "BITE" followed by the level, a comma and the next test: "2" and "6" give
    // BITE2,6.
    BiteLevelStr = "2";
    NextTestStr = "6";
    window->BRCLClick();
    EXPECT_TRUE(BiteStopFlag);
    EXPECT_EQ(Commands(), TCmds{"BITE2,6"});
}
