// Which controls are usable in each panel mode, the switched-off and
// switched-on looks, and the keypad's digit entry.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "tests/support/mainwindow_fixture.h"

namespace {

// Fixture that builds the main window and shows it before every test. Its helpers list the keys,
// bring name lists into a comparable order and feed keystrokes to the keyboard handler.
class EnableTest : public MainWindowFixture {
protected:
    // The base SetUp runs before CreateWindow, so the fixture state exists when the window is
    // built. The ASSERT stops the test before its body when window creation was aborted.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        window->show();
    }

    // findChildren searches recursively, so keys nested inside panels count too. The suite expects
    // 44 of them.
    QList<TJButton *> AllKeys() const { return window->Client->findChildren<TJButton *>(); }

    // The leading :: picks the free helper and not this member. The tests compare its result with
    // Sorted lists, so equality depends on it returning names in sorted order.
    QStringList EnabledKeys() const { return ::EnabledKeys(*window); }

    // The list is taken by value, so the caller's list keeps its order.
    static QStringList Sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    // The ten digit keys plus BPLMI, eleven names in all. The entry modes enable them, and
    // DisableKeypad and EnableKeypad switch them.
    QStringList Keypad() const
    {
        return {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "BPLMI"};
    }

    void Type(const QString &keys)
    {
        // Each character goes in as its own key, because the handler reads only the first
        // character of a key string.
        for (QChar c : keys)
            window->KeyboardHandler(QString(c));
    }
};

}   // namespace

TEST_F(EnableTest, FrequencyEntryMovesTheCursorDigitByDigit)
{
    // The dash in the display string marks the cursor. A digit replaces it and the dash moves one
    // place right, jumping the decimal point, so "2510-.000" plus 1 gives "25101.-00".
    PanelState = Panel::FreqEntry;
    window->PutRXString("-0000.000");
    const char *expected[] = {"2-000.000", "25-00.000", "251-0.000", "2510-.000",
                              "25101.-00", "25101.2-0", "25101.23-", "25101.234"};
    const QString digits = "25101234";
    for (int i = 0; i < digits.size(); ++i) {
        window->KeyboardHandler(QString(digits[i]));
        EXPECT_EQ(window->GetRxstring(), expected[i]) << "after digit " << i + 1;
    }
    window->KeyboardHandler("9");   // the entry is complete
    // After the eighth digit no dash is left. The ninth key changes nothing and is not treated as
    // an out-of-range frequency.
    EXPECT_EQ(window->GetRxstring(), "25101.234");
    EXPECT_FALSE(window->MessageLines().contains("RX can't tune to that frequency."));
}

TEST_F(EnableTest, FrequencyEntryRefusesDigitsAboveTheTopFrequency)
{
    PanelState = Panel::FreqEntry;
    // Any first digit from 3 to 9 would start a frequency above 29999.999, the top value the next
    // test accepts, so each one is refused.
    for (char d = '3'; d <= '9'; ++d) {
        window->PutRXString("-0000.000");
        // Clears the message pane, so each refusal must produce exactly one message.
        window->MSGDblClick();
        window->KeyboardHandler(QString(QChar(d)));
        EXPECT_EQ(window->GetRxstring(), "-0000.000") << d;
        EXPECT_EQ(window->MessageLines(), QStringList{"RX can't tune to that frequency."}) << d;
    }
    // The cursor stays put: the next digit is tried in the same place.
    window->KeyboardHandler("2");
    EXPECT_EQ(window->GetRxstring(), "2-000.000");
    // Only the first character of the key counts.
    window->KeyboardHandler("95");
    // With "2" in place, "95" enters only its 9, giving 29 in the first two places.
    EXPECT_EQ(window->GetRxstring(), "29-00.000");
}

TEST_F(EnableTest, FrequencyEntryAcceptsTheTopFrequency)
{
    PanelState = Panel::FreqEntry;
    window->PutRXString("-0000.000");
    // Eight digits fill every place: 29999999 becomes 29999.999 with no refusal message.
    Type("29999999");
    EXPECT_EQ(window->GetRxstring(), "29999.999");
    EXPECT_TRUE(window->MessageLines().isEmpty());
    // A mistyped character is not a number: ignored, the entry stays as it was.
    window->PutRXString("1-000.000");
    // Neither 'x' nor '.' is a digit, so the cursor stays after the 1.
    Type("x.");
    EXPECT_EQ(window->GetRxstring(), "1-000.000");
}

TEST_F(EnableTest, ChannelAndAddressEntryShareTheirBuffer)
{
    // The channel buffer starts as two spaces.
    ASSERT_EQ(window->ChanEntry, "  ");
    PanelState = Panel::ChanRecall;
    const char *channel[] = {" 4", "42", "27"};
    // Each digit shifts in from the right and the oldest drops out: blank and 4, then 42, then 27.
    for (int i = 0; i < 3; ++i) {
        window->KeyboardHandler(QString("427"[i]));
        EXPECT_EQ(window->GetChanString(), channel[i]);
    }
    PanelState = Panel::ChanStore;   // store takes the same path, nothing is tested
    window->KeyboardHandler("x");
    // In channel store a non-digit is shifted in as well: "27" becomes "7x", and the two digits
    // after it give "x7" and then "72".
    EXPECT_EQ(window->GetChanString(), "7x");
    window->KeyboardHandler("7");
    EXPECT_EQ(window->ChanEntry, "x7");
    window->KeyboardHandler("2");   // back to the channel of the example: 27
    EXPECT_EQ(window->ChanEntry, "72");
    // Set by hand so the address cases start from the buffer "27".
    window->ChanEntry = "27";

    PanelState = Panel::AddrEntry;
    CommParms.NumAddrChars = 2;
    // With two address characters the same shift applies: "27" plus 5 gives "75".
    window->KeyboardHandler("5");
    EXPECT_EQ(window->GetAddrString(), "75");
    window->KeyboardHandler("a");   // no digit, but the units digit moves on
    // "75" becomes "55": the 5 now fills the tens place and the units place still shows 5.
    EXPECT_EQ(window->GetAddrString(), "55");

    CommParms.NumAddrChars = 1;
    window->KeyboardHandler("3");
    // With one address character only the units place is used and the tens place is blank. A
    // letter then changes nothing.
    EXPECT_EQ(window->GetAddrString(), " 3");
    window->KeyboardHandler("q");
    EXPECT_EQ(window->GetAddrString(), " 3");

    CommParms.NumAddrChars = 0;   // no addressing: the buffer stays, and is shown
    window->PutAddrString("99");
    window->KeyboardHandler("8");
    // The "99" written to the display is gone: the keystroke redraws the address from the
    // untouched buffer.
    EXPECT_EQ(window->ChanEntry, " 3");
    EXPECT_EQ(window->GetAddrString(), " 3");
}

TEST_F(EnableTest, KeysInOtherModesGoNowhere)
{
    window->PutRXString("-0000.000");
    window->PutChanString("12");
    // None of these modes takes digits, and an empty key string is passed too. Afterwards the
    // frequency display, the channel display and the blank channel buffer are unchanged.
    for (int32_t state : {Panel::Off, Panel::Normal, Panel::BFOAdjust, Panel::Scanning, Panel::BiteConfidence,
                          Panel::AddrDisplay, Panel::Menu}) {
        PanelState = state;
        window->KeyboardHandler("5");
        window->KeyboardHandler("");
    }
    EXPECT_EQ(window->GetRxstring(), "-0000.000");
    EXPECT_EQ(window->GetChanString(), "12");
    EXPECT_EQ(window->ChanEntry, "  ");
}

TEST_F(EnableTest, SetActiveButtonsEnablesWhatEachModeAllows)
{
    // Each case pairs a panel mode with the exact set of keys SetActiveButtons must leave enabled.
    struct Case {
        int state;
        QStringList enabled;
    } cases[] = {
        {Panel::FreqEntry, Keypad() + QStringList{"BRCL", "BFREQ", "BENTER"}},
        {Panel::BFOAdjust, {"BBFO", "BENTER", "BREM"}},
        {Panel::ChanRecall, Keypad() + QStringList{"BRCL", "BSCAN", "BENTER"}},
        {Panel::ChanStore, Keypad() + QStringList{"BENTER"}},
        {Panel::BiteConfidence, {"BENTER", "BRCL"}},
        {Panel::BiteFaultFinding, {"BENTER", "BRCL"}},
        {Panel::BiteFactory, {"BENTER", "BRCL"}},
    };
    QStringList all;
    for (TJButton *k : AllKeys())
        all << k->objectName();
    // Collected once before the loop. The Normal-mode check below compares against this full list.
    ASSERT_EQ(all.size(), 44);
    for (const Case &c : cases) {
        // Everything is switched on and the message pane cleared before each mode. Any key left
        // enabled and any BITE hint therefore comes from SetActiveButtons alone.
        window->EnableAllButtons();
        window->EnableCombosAndEdits();
        window->MSGDblClick();
        PanelState = c.state;
        window->SetActiveButtons();
        EXPECT_EQ(EnabledKeys(), Sorted(c.enabled)) << c.state;
        // In all seven ruled modes the frequency spinner, the receiver number and the three lists
        // end up switched off.
        for (QWidget *w : std::initializer_list<QWidget *>{window->SPFREQ, window->SPRXNUM, window->CBXMODE,
                                                           window->CBXBW, window->CBXAGC})
            EXPECT_FALSE(w->isEnabled()) << c.state << " " << w->objectName().toStdString();
        // Among these cases only the three BITE modes compare at or above BiteConfidence, so only
        // they must print the ENTER hint.
        const bool bite = c.state >= Panel::BiteConfidence;
        EXPECT_EQ(window->MessageLines().contains("When BITE finishes, press ENTER."), bite) << c.state;
    }

    // Normal mode: every key; the lists stay as they were, SPFREQ only while tuning is allowed.
    RXState.TuneEnabled = false;
    // SPFREQ is forced on so the check shows SetActiveButtons switching it off when tuning is not
    // allowed. CBXMODE and SPRXNUM are still off from the last case, and Normal leaves them so.
    window->SPFREQ->setEnabled(true);
    PanelState = Panel::Normal;
    window->SetActiveButtons();
    EXPECT_EQ(EnabledKeys(), Sorted(all));
    EXPECT_FALSE(window->SPFREQ->isEnabled());
    EXPECT_FALSE(window->CBXMODE->isEnabled());
    EXPECT_FALSE(window->SPRXNUM->isEnabled());
    RXState.TuneEnabled = true;
    // Forced on again with tuning allowed, and the same call now keeps SPFREQ on.
    window->SPFREQ->setEnabled(true);
    window->SetActiveButtons();
    EXPECT_TRUE(window->SPFREQ->isEnabled());

    // Modes without a rule leave everything alone; so do a later menu page and no state at all.
    const int32_t unruled[] = {Panel::Off,       Panel::BiteFailed, Panel::BiteDone, Panel::AddrDisplay,
                               Panel::AddrEntry, Panel::Menu,       Panel::Menu + 1, -1};
    for (int32_t state : unruled) {
        window->DisableAllButtons();
        // BM2 alone is switched on as a marker. If any other key is enabled afterwards, or BM2
        // goes off, the mode was acted on.
        window->BM2->setEnabled(true);
        PanelState = state;
        window->SetActiveButtons();
        EXPECT_EQ(EnabledKeys(), QStringList{"BM2"}) << state;
    }
}

TEST_F(EnableTest, ScanningDisablesTheConflictingKeysAndKeepsTheRest)
{
    // SCAN as well: a scan window has the panel, and the key could open only the other one.
    const QStringList off = {"BREM", "BBFO", "BTUNEP", "BSTORE", "BENTER", "BFREQ", "BCHAN", "BRCL",
                             "BISB", "BLSB", "BUSB",   "BAM",    "BCW",    "BFM",   "BSCAN"};
    // Every key enabled, then every key disabled: the others must keep either state.
    for (bool before : {true, false}) {
        // The two passes tell "left alone" apart from "forced on": a key outside the list must end
        // in whichever state it started in.
        for (TJButton *k : AllKeys())
            k->setEnabled(before);
        PanelState = Panel::Scanning;
        window->SetActiveButtons();
        for (TJButton *k : AllKeys()) {
            const QString n = k->objectName();
            // Listed keys are off after either pass.
            const bool expected = off.contains(n) ? false : before;
            EXPECT_EQ(k->isEnabled(), expected) << n.toStdString() << " before=" << before;
        }
    }
}

TEST_F(EnableTest, EnableAllControlsSwitchSuspendsModeRules)
{
    window->EnableAllButtons();
    window->EnableCombosAndEdits();
    // With MENALL checked, the mode rules and the disabling calls leave the controls as they were.
    window->MENALL->setChecked(true);
    for (int32_t state :
         {Panel::FreqEntry, Panel::BFOAdjust, Panel::ChanRecall, Panel::ChanStore, Panel::Scanning,
          Panel::BiteConfidence, Panel::BiteFaultFinding, Panel::BiteFactory}) {
        PanelState = state;
        window->SetActiveButtons();
        window->DisableAllButtons();
        window->DisableKeypad();
        // All 44 keys stay enabled even after DisableAllButtons and DisableKeypad.
        EXPECT_EQ(EnabledKeys().size(), 44) << state;
        EXPECT_TRUE(window->CBXMODE->isEnabled()) << state;
    }
    EXPECT_TRUE(window->MessageLines().isEmpty());   // no BITE hint either

    window->MENALL->setChecked(false);
    // Once unchecked, the keypad calls take effect: the eleven keypad keys go off, then on again.
    window->DisableKeypad();
    for (const QString &k : Keypad())
        EXPECT_FALSE(window->findChild<TJButton *>(k)->isEnabled()) << k.toStdString();
    window->EnableKeypad();
    for (const QString &k : Keypad())
        EXPECT_TRUE(window->findChild<TJButton *>(k)->isEnabled()) << k.toStdString();
}

TEST_F(EnableTest, GroupOperationsTouchExactlyTheirGroup)
{
    // Starting from all keys off, EnableCmdKeys must switch on exactly these sixteen and no keypad
    // key.
    window->DisableAllButtons();
    window->EnableCmdKeys();
    EXPECT_EQ(EnabledKeys(), Sorted({"BREM", "BRCL", "BBFO", "BUSB", "BCHAN", "BFREQ", "BISB", "BLSB", "BFSK",
                                     "BAM", "BCW", "BFM", "BTUNEP", "BTUNEM", "BSCAN", "BSTORE"}));
    window->EnableCombosAndEdits();
    for (QWidget *w :
         std::initializer_list<QWidget *>{window->SPFREQ, window->CBXMODE, window->CBXBW, window->CBXAGC})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The receiver number spinner is not among the combos and edits.
    EXPECT_FALSE(window->SPRXNUM->isEnabled());
}

TEST_F(EnableTest, SwitchedOffAndSwitchedOnLooks)
{
    // The S-meter switch is off, so EnableAllControls keeps the twelve bars hidden and does not
    // start the meter timer.
    window->MSmeter->setChecked(false);
    window->EnableAllControls();
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(window->SHBars[static_cast<std::size_t>(i)]->isHidden()) << i;
    EXPECT_FALSE(window->TSmeter->isActive());
    EXPECT_TRUE(window->MSG->isEnabled());
    EXPECT_TRUE(window->MOTHER->isEnabled());
    EXPECT_TRUE(window->MSmeter->isEnabled());
    EXPECT_FALSE(window->LBFREQ->isHidden());
    EXPECT_FALSE(window->LBMASTER->isHidden());
    EXPECT_TRUE(window->SPRXNUM->isEnabled());
    for (QFrame *p : {window->PLEFT, window->PCENTER, window->PRIGHT})
        EXPECT_EQ(p->palette().color(QPalette::Window), ColorFromBGR(PanelLitColor))
            << p->objectName().toStdString();
    // Display characters take the LCD colour; fixed captions keep their own.
    EXPECT_EQ(window->RXFreq1M->palette().color(QPalette::WindowText), ColorFromBGR(LCDFontColor));

    window->MSmeter->setChecked(true);
    window->EnableAllControls();
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_FALSE(window->SHBars[1]->isHidden());
    // The timer is stopped so it does not keep firing during the rest of the test.
    window->TSmeter->stop();

    window->DisableAllControls();
    // After power-off, every label listed in Components is hidden. The bars stay hidden, and the
    // state, channel and other menu items are disabled.
    for (TLabel *l : window->Client->findChildren<TLabel *>()) {
        if (window->Components.contains(l)) {
            EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
        }
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(window->SHBars[static_cast<std::size_t>(i)]->isHidden()) << i;
    for (QAction *a : {window->MLSTATE, window->MSSTATE, window->MSCHANN, window->MRSTATE, window->MSAVEAUX,
                       window->MSmeter, window->MCONTBITE})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QMenu *m : {window->MChannels, window->MOTHER, window->MRFAMP})
        EXPECT_FALSE(m->isEnabled()) << m->objectName().toStdString();
    // Serial settings, exit and MMANST stay usable.
    EXPECT_TRUE(window->MSERPARMS->isEnabled());
    EXPECT_TRUE(window->MExit->isEnabled());   // usable while the power is off
    EXPECT_TRUE(window->MMANST->isEnabled());
    // BREM is the only key left enabled.
    EXPECT_EQ(EnabledKeys(), QStringList{"BREM"});
    EXPECT_FALSE(window->SPFREQ->isEnabled());
    EXPECT_FALSE(window->CBXMODE->isEnabled());
    EXPECT_FALSE(window->MSG->isEnabled());
    // Enabled themselves, though inside the disabled display panel.
    for (TLabel *l : window->RXFreqLabels)
        EXPECT_TRUE(l->isEnabledTo(window->PLEFT)) << l->objectName().toStdString();
    // isEnabledTo ignores PLEFT's own state, so these checks show that the labels themselves were
    // not disabled.
    EXPECT_TRUE(window->LBADDR->isEnabledTo(window->PLEFT));
    EXPECT_TRUE(window->SHSW->isEnabled());
    EXPECT_TRUE(window->SHSWB2->isEnabled());
    // SHKNOB1 is switched off while SHSW and SHSWB2 stay usable.
    EXPECT_FALSE(window->SHKNOB1->isEnabled());
    // Power-off does not give the panels their grey back.
    EXPECT_EQ(window->PCENTER->palette().color(QPalette::Window), ColorFromBGR(PanelLitColor));
}
