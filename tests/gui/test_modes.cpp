/*
 * Drives the mode, squelch, AGC and bandwidth controls of the TDE3701 panel against the receiver
 * simulator, then compares the commands the simulator logged and the globals and widgets left
 * afterwards. KeyTable is a parameterised test. Each TKeyCase optionally edits a copy of the
 * fixture's test state before the receiver starts, presses one key chosen by member pointer, and
 * expects an exact command list and a final check. ModeControls holds the cases that need several
 * steps: repeated presses, the busy flag, a silent receiver, the three combo lists and SetBWCombo.
 */
#include <QComboBox>
#include <functional>

#include "tests/support/receiver_fixture.h"

namespace {

using TCommands = std::vector<std::string>;

// A KeyTable case. A null setUp leaves the test state as it is. The key is a member pointer, so
// the static table can name a button before any window exists. The sent list must match exactly.
struct TKeyCase {
    const char *name;
    std::function<void(TSimState &)> setUp;   // receiver state before the key
    TJButton *TDE3701::*key;
    TCommands sent;
    std::function<void(const TDE3701 &)> check;
};

// Lets GoogleTest print a case by its name instead of by its bytes.
void PrintTo(const TKeyCase &c, std::ostream *os) { *os << c.name; }

class KeyTable : public ReceiverFixture, public ::testing::WithParamInterface<TKeyCase> {};

// Bandwidth lists as CBXBW shows them for filter type 1 (the USB case), type 2 (LSB and ISB L) and
// type 3 (AM, CW and the mode-list cases).
const QStringList UpperWidths{"2400", "3000"};
const QStringList LowerWidths{"2400", "3000", "6000"};
const QStringList SymmetricWidths{"1000", "3000", "6000", "12000"};

// The receiver in mode m with the second filter of that mode's type.
auto Mode(int m)
{
    // Picks the filter type from the mode: modes 1 and 7 give type 1, modes 2 and 8 give type 2,
    // and every other mode gives type 3. For example, Mode(8) sets type 2, filter 2. The lambda
    // edits a copy of the state, so it can also be called inside another setUp.
    return [m](TSimState &s) {
        s.mode = m;
        s.bwType = m == 1 || m == 7 ? 1 : m == 2 || m == 8 ? 2 : 3;
        s.bwNumber = 2;
    };
}

const TKeyCase KeyCases[] = {
    {"UsbFromAm", nullptr, &TDE3701::BUSB, WithStatus({"M1"}),
     [](const TDE3701 &w) {
         // The AM-to-USB case also rebuilds the bandwidth list and moves CBXMODE to item 1.
         EXPECT_EQ(RXState.Mode, 1);
         EXPECT_EQ(ComboItems(w.CBXBW), UpperWidths);
         EXPECT_EQ(w.CBXMODE->currentIndex(), 1);
     }},
    {"LsbFromAm", nullptr, &TDE3701::BLSB, WithStatus({"M2"}),
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.Mode, 2);
         EXPECT_EQ(ComboItems(w.CBXBW), LowerWidths);
     }},
    {"AmFromUsb", Mode(1), &TDE3701::BAM, WithStatus({"M3"}),
     [](const TDE3701 &w) { EXPECT_EQ(ComboItems(w.CBXBW), SymmetricWidths); }},
    {"FmFromAm", nullptr, &TDE3701::BFM, WithStatus({"M4"}),
     [](const TDE3701 &) { EXPECT_EQ(RXState.Mode, 4); }},
    {"CwFromUsb", Mode(1), &TDE3701::BCW, WithStatus({"M5"}),
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.Mode, 5);
         EXPECT_EQ(ComboItems(w.CBXBW), SymmetricWidths);
     }},
    {"FskKeepsTheBandwidthList", Mode(1), &TDE3701::BFSK, WithStatus({"M6"}),
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.Mode, 6);
         // FSK from USB keeps the upper-sideband list rather than rebuilding it.
         EXPECT_EQ(ComboItems(w.CBXBW), UpperWidths);
     }},
    {"IsbFromUsbIsUpper", Mode(1), &TDE3701::BISB, WithStatus({"M7"}),
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.Mode, 7);
         // BISB picks the sideband from the current mode: from USB it goes to 7, from 7 to 8 and
         // from 8 back to 7.
         EXPECT_EQ(ComboItems(w.CBXBW), UpperWidths);
     }},
    {"IsbFromUpperIsLower", Mode(7), &TDE3701::BISB, WithStatus({"M8"}),
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.Mode, 8);
         EXPECT_EQ(ComboItems(w.CBXBW), LowerWidths);
     }},
    {"IsbFromLowerIsUpper", Mode(8), &TDE3701::BISB, WithStatus({"M7"}),
     [](const TDE3701 &) { EXPECT_EQ(RXState.Mode, 7); }},
    {"SquelchOnInManLogsTheNoteAndStillSends",
     [](TSimState &s) { s.agcMode = 1; },
     &TDE3701::BSQL,
     {"SQU1", "QSQU"},
     [](const TDE3701 &w) {
         // In MAN (agcMode 1) the squelch note is logged, yet SQU1 is still sent.
         EXPECT_TRUE(RXState.SquelchOn);
         EXPECT_TRUE(w.MessageLines().contains("NOTE: Squelch does not work in MAN modes."));
     }},
    {"SquelchOffNeverLogsTheNote",
     [](TSimState &s) {
         s.agcMode = 2;
         s.squelchOn = true;
     },
     &TDE3701::BSQL,
     {"SQU0", "QSQU"},
     [](const TDE3701 &w) {
         EXPECT_FALSE(RXState.SquelchOn);
         EXPECT_FALSE(w.MessageLines().contains("NOTE: Squelch does not work in MAN modes."));
     }},
    {"ManFromAgcKeepsTheTime",
     nullptr,
     &TDE3701::BMAN,
     {"AGC1,2", "QAGC"},
     [](const TDE3701 &) {
         // BMAN cycles agcMode 0 to 1, 1 to 2 and 2 to 0, resending the current AGC time of 2 each
         // time.
         EXPECT_EQ(RXState.AGCMode, 1);
         EXPECT_EQ(RXState.AGCTime, 2);
     }},
    {"ManFromManIsAgcAndMan",
     [](TSimState &s) { s.agcMode = 1; },
     &TDE3701::BMAN,
     {"AGC2,2", "QAGC"},
     [](const TDE3701 &) { EXPECT_EQ(RXState.AGCMode, 2); }},
    {"ManFromAgcAndManIsAgc",
     [](TSimState &s) { s.agcMode = 2; },
     &TDE3701::BMAN,
     {"AGC0,2", "QAGC"},
     [](const TDE3701 &) { EXPECT_EQ(RXState.AGCMode, 0); }},
    {"ManWithSquelchOnNotesAndReadsTheStatus", [](TSimState &s) { s.squelchOn = true; }, &TDE3701::BMAN,
     WithStatus({"AGC1,2", "QAGC"}),
     [](const TDE3701 &w) {
         EXPECT_TRUE(w.MessageLines().contains("NOTE: Squelch does not work in MAN modes."));
     }},
    {"AgcMinusAtShortSendsShortAgain",
     [](TSimState &s) { s.agcTime = 0; },
     &TDE3701::BAGCM,
     {"AGC0,0", "QAGC"},
     [](const TDE3701 &w) {
         // AGC minus at time 0 and AGC plus at time 4 resend the same time instead of going out of
         // range.
         EXPECT_EQ(RXState.AGCTime, 0);
         EXPECT_EQ(w.CBXAGC->currentIndex(), 0);
     }},
    {"AgcPlusStepsTheTime",
     [](TSimState &s) { s.agcMode = 2; },
     &TDE3701::BAGCP,
     {"AGC2,3", "QAGC"},
     [](const TDE3701 &w) {
         EXPECT_EQ(RXState.AGCTime, 3);
         // The AGC list index is the time for mode 0, 5 for mode 1 and 6 plus the time for mode 2.
         // Mode 2 with time 3 therefore gives 6 + 3 = 9.
         EXPECT_EQ(w.CBXAGC->currentIndex(), 9);
     }},
    {"AgcPlusAtLk11nSendsItAgain",
     [](TSimState &s) { s.agcTime = 4; },
     &TDE3701::BAGCP,
     {"AGC0,4", "QAGC"},
     [](const TDE3701 &) { EXPECT_EQ(RXState.AGCTime, 4); }},
    {"BwPlusStepsThroughTheSymmetricFilters",
     nullptr,
     &TDE3701::BBWP,
     {"B3,03", "QB"},
     [](const TDE3701 &w) {
         // The command is B, then the type, a comma and the two-digit filter number. Filter 2 of
         // type 3 plus one sends B3,03. That is index 2 of the symmetric list, 6000 Hz, and
         // BWIndex is the number minus one.
         EXPECT_EQ(RXState.BWHz, 6000);
         EXPECT_EQ(BWIndex, 2);
         EXPECT_EQ(w.CBXBW->currentIndex(), 2);
         EXPECT_EQ(ComboItems(w.CBXBW), SymmetricWidths);
     }},
    {"BwPlusOnTheLastFilterSendsItAgain",
     [](TSimState &s) { s.bwNumber = 4; },
     &TDE3701::BBWP,
     {"B3,04", "QB"},
     [](const TDE3701 &) { EXPECT_EQ(BWIndex, 3); }},
    {"BwMinusOnTheFirstFilterSendsItAgain",
     [](TSimState &s) { s.bwNumber = 1; },
     &TDE3701::BBWM,
     {"B3,01", "QB"},
     [](const TDE3701 &) {
         // Minus at filter 1 resends B3,01, the first symmetric width of 1000 Hz.
         EXPECT_EQ(BWIndex, 0);
         EXPECT_EQ(RXState.BWHz, 1000);
     }},
    {"BwMinusInIsbLowerTakesTheLowerSidebandList",
     Mode(8),
     &TDE3701::BBWM,
     {"B2,01", "QB"},
     [](const TDE3701 &) { EXPECT_EQ(RXState.BWHz, 2400); }},
    {"BwPlusInUsbTakesTheUpperSidebandList",
     [](TSimState &s) {
         Mode(1)(s);
         s.bwNumber = 1;
     },
     &TDE3701::BBWP,
     {"B1,02", "QB"},
     [](const TDE3701 &) { EXPECT_EQ(RXState.BWHz, 3000); }},
};

}   // namespace

TEST_P(KeyTable, SendsItsCommandsAndRedraws)
{
    const TKeyCase &c = GetParam();
    TSimState state = TestState();
    // Applies the case's edit to a copy of the fixture's state before the receiver starts.
    if (c.setUp)
        c.setUp(state);
    StartReceiver(state);
    (window.get()->*c.key)->Click();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_FALSE(BusyFlag);
    c.check(*window);
}

// Tests are named after each case, so the names must stay unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ModeSquelchAgcBandwidth, KeyTable, ::testing::ValuesIn(KeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

class ModeControls : public ReceiverFixture {};

TEST_F(ModeControls, IsbCalledWithoutSenderAlternatesSidebands)
{
    StartReceiver();
    window->BISBClick();
    window->BISBClick();
    window->BISBClick();
    // Each press from the test state's mode 3 alternates 7, 8, 7, and each mode command is
    // followed by the same four queries.
    EXPECT_EQ(Sent(), (TCommands{"M7", "QALL", "QSQU", "QCHAN", "QRFAMP", "M8", "QALL", "QSQU", "QCHAN",
                                 "QRFAMP", "M7", "QALL", "QSQU", "QCHAN", "QRFAMP"}));
    EXPECT_EQ(RXState.Mode, 7);
}

TEST_F(ModeControls, BusyFlagMakesEveryGuardedControlDoNothing)
{
    StartReceiver();
    const TRXState before = RXState;
    // With the busy flag set, all thirteen keys and the mode and bandwidth lists return without
    // sending or changing RXState.
    BusyFlag = true;
    for (TJButton *key :
         {window->BUSB, window->BLSB, window->BAM, window->BFM, window->BCW, window->BFSK, window->BISB,
          window->BSQL, window->BMAN, window->BAGCM, window->BAGCP, window->BBWM, window->BBWP})
        key->Click();
    window->CBXMODE->setCurrentIndex(4);
    emit window->CBXMODE->activated(4);
    window->CBXBW->setCurrentIndex(0);
    emit window->CBXBW->activated(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(BusyFlag);
    EXPECT_EQ(RXState, before);

    // The AGC list alone does not wait for the flag.
    window->CBXAGC->setCurrentIndex(1);
    // The AGC list sends while the flag is set, and the flag is clear afterwards.
    emit window->CBXAGC->activated(1);
    EXPECT_EQ(Sent(), TCommands{"AGC0,1"});
    EXPECT_FALSE(BusyFlag);
}

TEST_F(ModeControls, FailedSendLogsCommandFailedAndEndsTheExchange)
{
    StartReceiver();
    sim->SetFault(TSimFault::Silence);
    window->BUSBClick();
    EXPECT_TRUE(Logged("Command failed."));
    const TCommands sent = Sent();
    ASSERT_FALSE(sent.empty());
    // A silent receiver may see M1 more than once but nothing after it. The mode stays 3, and the
    // busy flag is released.
    for (const std::string &c : sent)
        EXPECT_EQ(c, "M1") << "nothing after the failed command";
    EXPECT_EQ(RXState.Mode, 3);
    EXPECT_FALSE(BusyFlag);

    // The next key works once the receiver answers again.
    sim->SetFault(TSimFault::None);
    sim->ClearLog();
    window->BLSBClick();
    EXPECT_EQ(Sent(), WithStatus({"M2"}));
    EXPECT_EQ(RXState.Mode, 2);
}

TEST_F(ModeControls, ModeListSendsTheItemIndexAndOnlyUserPicksCount)
{
    StartReceiver();
    EXPECT_EQ(ComboItems(window->CBXMODE),
              QStringList({"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISB U", "ISB L"}));
    // Redraws set the index without sending.
    window->CBXMODE->setCurrentIndex(5);
    EXPECT_TRUE(Sent().empty());

    window->CBXMODE->setCurrentIndex(4);
    emit window->CBXMODE->activated(4);
    EXPECT_EQ(Sent(), WithStatus({"M4"}));
    EXPECT_EQ(RXState.Mode, 4);
    EXPECT_EQ(ComboItems(window->CBXBW), SymmetricWidths)
        << "the mode list does not rebuild the bandwidth list";

    // Switching to USB through the list leaves the symmetric widths shown.
    sim->ClearLog();
    // Unlike the BUSB key, choosing USB from the list leaves the symmetric widths shown.
    window->CBXMODE->setCurrentIndex(1);
    emit window->CBXMODE->activated(1);
    EXPECT_EQ(Sent(), WithStatus({"M1"}));
    EXPECT_EQ(RXState.Mode, 1);
    EXPECT_EQ(ComboItems(window->CBXBW), SymmetricWidths);
    EXPECT_FALSE(BusyFlag);
}

TEST_F(ModeControls, AgcListItemsSendTheirFixedTextsAndSetTheState)
{
    StartReceiver();
    const QStringList texts{"SHORT",     "MED",     "LONG",     "Lk11d",     "Lk111n",   "MAN",
                            "SHORT MAN", "MED MAN", "LONG MAN", "Lk11d MAN", "Lk11n MAN"};
    EXPECT_EQ(ComboItems(window->CBXAGC), texts);
    const struct {
        const char *param;
        int mode, time;
    } items[] = {{"0,0", 0, 0}, {"0,1", 0, 1}, {"0,2", 0, 2}, {"0,3", 0, 3}, {"0,4", 0, 4}, {"1,0", 1, 0},
                 {"2,0", 2, 0}, {"2,1", 2, 1}, {"2,2", 2, 2}, {"2,3", 2, 3}, {"2,4", 2, 4}};
    // Each list item sends only its AGC command, with no QAGC query, and sets the mode and time
    // from the index as in the items table.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        sim->ClearLog();
        window->CBXAGC->setCurrentIndex(i);
        emit window->CBXAGC->activated(i);
        EXPECT_EQ(Sent(), TCommands{std::string("AGC") + items[i].param});
        EXPECT_EQ(RXState.AGCMode, items[i].mode);
        EXPECT_EQ(RXState.AGCTime, items[i].time);
        EXPECT_EQ(window->CBXAGC->currentIndex(), i) << "the redraw shows the chosen item again";
    }
}

TEST_F(ModeControls, AgcListChoiceStandsWhenTheReceiverIsSilent)
{
    StartReceiver();
    sim->SetFault(TSimFault::Silence);
    window->CBXAGC->setCurrentIndex(7);
    // Item 7 sets mode 2 and time 1 in RXState even though the receiver never answers, and neither
    // failure message is logged.
    emit window->CBXAGC->activated(7);
    EXPECT_EQ(RXState.AGCMode, 2);
    EXPECT_EQ(RXState.AGCTime, 1);
    EXPECT_FALSE(Logged("Command failed."));
    EXPECT_FALSE(Logged("Reply not received."));
    EXPECT_FALSE(BusyFlag);
}

TEST_F(ModeControls, BandwidthListChoosesFromTheListOfTheCurrentMode)
{
    struct {
        int mode, bwType;
        const char *sent;
        int widthHz;
    } cases[] = {{7, 1, "B1,02", 3000}, {8, 2, "B2,02", 3000}, {3, 3, "B3,02", 3000}, {0, 3, "B3,02", 3000}};
    StartReceiver();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        TSimState s = TestState();
        s.mode = c.mode;
        s.bwType = c.bwType;
        s.bwNumber = 1;
        // Resets the receiver for each case, so no case inherits the previous mode or filter.
        ResetReceiver(s);
        window->CBXBW->setCurrentIndex(1);
        emit window->CBXBW->activated(1);
        EXPECT_EQ(Sent(), WithStatus({c.sent, "QB"}));
        EXPECT_EQ(RXState.BWHz, c.widthHz);
        EXPECT_EQ(BWIndex, 1);
        EXPECT_EQ(window->CBXBW->currentIndex(), 1);
        EXPECT_FALSE(BusyFlag);
    }
}

TEST_F(ModeControls, SetBWComboSelectsTheMatchingWidthOrNone)
{
    StartReceiver();
    RXState.Mode = 2;
    RXState.BWHz = 6000;
    // SetBWCombo rebuilds the list from RXState.Mode and selects the item equal to BWHz; 6000 in
    // the lower list is index 2.
    window->SetBWCombo();
    EXPECT_EQ(ComboItems(window->CBXBW), LowerWidths);
    EXPECT_EQ(window->CBXBW->currentIndex(), 2);
    EXPECT_EQ(BWIndex, 2);

    RXState.Mode = 1;
    RXState.BWHz = 4321;
    window->SetBWCombo();
    EXPECT_EQ(ComboItems(window->CBXBW), UpperWidths);
    // With no matching width, nothing is selected and BWIndex keeps its previous value of 2.
    EXPECT_EQ(window->CBXBW->currentIndex(), -1);
    EXPECT_EQ(BWIndex, 2) << "no match keeps the index";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ModeControls, BandwidthKeysWithoutFiltersOfTheModeSendNothing)
{
    StartReceiver();
    // An empty type-3 list for the test state's mode makes both keys and the list send nothing and
    // leave the flag clear.
    BWList3Count = 0;
    window->BBWPClick();
    window->BBWMClick();
    window->CBXBW->setCurrentIndex(0);
    emit window->CBXBW->activated(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(BusyFlag);
}
