// Tuning knob, TUNE keys, wheels, digit clicks and the IF-gain knob against the receiver simulator.
#include <QMenuBar>
#include <QPlainTextEdit>
#include <cmath>

#include "tests/support/fakeport.h"
#include "tests/support/panel_fixture.h"

namespace {

using TCmds = std::vector<std::string>;

// A clock the test moves by hand; serial reads still wait on the real line.
class TManualClock : public IClock {
public:
    // Time moves only when a test adds to now.
    int64_t ElapsedMs() const override { return now; }
    // Sleeps return at once and do not move the clock, so only the test's own steps count as time.
    void SleepMs(int) override {}
    int64_t now = 5'000'000;
};

// Turns the on-screen knob with pointer moves at set angles and radii around the disc's centre,
// measured in the knob's own pixels.
class KnobTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Return if the base SetUp failed, because the window may then be missing or not ready.
        if (HasFatalFailure())
            return;
        // The design size: a round knob of 180 pixels with its centre on a whole pixel.
        window->resize(DesignClientWidth, DesignClientHeight + window->menuBar()->height());
        // Processes the resize, so that the knob's size and KnobCX read below reflect the new
        // layout.
        QCoreApplication::processEvents();
        ASSERT_EQ(window->SHKNOB1->size(), QSize(180, 180));
        ASSERT_EQ(KnobCX, 90.0);
    }

    // A point on a circle of radius r around the disc centre, at a screen angle in degrees
    // (0 = right, 90 = bottom: clockwise on the screen).
    QPoint OnDisc(double degrees, double r = 70) const
    {
        // Converts degrees to radians; acos(-1) is pi.
        const double a = degrees * std::acos(-1.0) / 180.0;
        // Rounds to the nearest pixel: OnDisc(0) is (160, KnobCY) and OnDisc(90) is (90, KnobCY +
        // 70), with KnobCX = 90 and r = 70.
        return QPoint(int(std::lround(KnobCX + r * std::cos(a))), int(std::lround(KnobCY + r * std::sin(a))));
    }
    void Turn(double degrees, double r = 70) { MoveOver(window->SHKNOB1, OnDisc(degrees, r)); }

    // Puts the knob at an angle without the move counting for the test.
    void Rest(double degrees)
    {
        Turn(degrees);
        sim->ClearLog();
        window->MSGDblClick();
    }
};

}   // namespace

// At 1000 Hz per turn, 90 degrees is a quarter turn: 250 Hz.
TEST_F(KnobTest, QuarterTurnAtOneKilohertzPerTurnMoves250Hz)
{
    ASSERT_TRUE(window->M1KHZT->isChecked());
    ASSERT_EQ(HzPerTurn, 1000);
    RXState.FreqHz = 7000000;
    Rest(0);
    const int32_t start = RXState.FreqHz;
    Turn(90);   // clockwise
    EXPECT_EQ(RXState.FreqHz, start + 250);
    EXPECT_EQ(Commands(), TCmds{"F" + std::to_string(start + 250)});
    // The display shows kHz with three decimals: 7,000,250 Hz is "7000.250".
    EXPECT_EQ(window->GetRxstring(), QString::number((start + 250) / 1000.0, 'f', 3));
    // The dot sits on its circle at the pointer's angle.
    const QPoint p = OnDisc(90);
    // The angle is taken around the widget's centre, from the same point the pointer moved to.
    const double a =
        std::atan2(p.y() - window->SHKNOB1->height() / 2.0, p.x() - window->SHKNOB1->width() / 2.0);
    // The dot is placed KnobRadius from the point (KnobDotX0, KnobDotY0) along the pointer's
    // angle, and the conversion to int drops any fraction.
    EXPECT_EQ(window->SHKNOB->x(), int(KnobRadius * std::cos(a) + KnobDotX0));
    EXPECT_EQ(window->SHKNOB->y(), int(KnobRadius * std::sin(a) + KnobDotY0));
    Turn(0);   // and back
    EXPECT_EQ(RXState.FreqHz, start);
}

TEST_F(KnobTest, CrossingTheSeamCountsBothParts)
{
    // The seam lies at the left of the disc (screen angle 180 degrees).
    Rest(135);
    RXState.FreqHz = 7000000;
    // atan2 reads 135 degrees and then -135 degrees, a raw difference of -270. The seam at 180
    // must be bridged, giving +90 degrees, a quarter turn, to get 250 Hz.
    Turn(225);   // clockwise across the seam: a quarter turn
    EXPECT_EQ(RXState.FreqHz, 7000250);
    Turn(135);   // and back across it
    EXPECT_EQ(RXState.FreqHz, 7000000);
    EXPECT_EQ(Commands(), (TCmds{"F7000250", "F7000000"}));
}

TEST_F(KnobTest, PointerOutsideTheDiscAndLockedTuningDoNothing)
{
    Rest(0);
    // (2, 2) is inside the knob's square but outside its circle, so the move is ignored.
    MoveOver(window->SHKNOB1, QPoint(2, 2));   // a corner of the disc's square
    EXPECT_TRUE(Commands().empty());
    // Locked tuning ignores a move that would otherwise change the frequency.
    RXState.TuneEnabled = false;
    Turn(90);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KnobTest, TopOfTheRangeClampsAndStillSends)
{
    window->M10KHZT->trigger();
    ASSERT_EQ(HzPerTurn, 10000);
    Rest(0);
    RXState.FreqHz = 29999950;
    // 3.6 degrees is one hundredth of a turn, about 100 Hz at 10 kHz per turn. 29,999,950 plus
    // that passes the top.
    Turn(3.6);   // 100 Hz at 10 kHz per turn
    EXPECT_EQ(RXState.FreqHz, 29999999);
    EXPECT_TRUE(Logged("RX can't tune to that frequency."));
    // Unlike the + key, the knob clamps to 29,999,999, logs the refusal and still sends the
    // clamped frequency.
    EXPECT_EQ(Commands(), TCmds{"F29999999"});
}

TEST_F(KnobTest, TimedModeStepsByTheTimeBetweenEvents)
{
    TManualClock clock;
    // The guard installs the manual clock for this test's scope, so the knob reads the time from
    // clock.now.
    TClockGuard guard(&clock);
    // In timed mode the kHz-per-turn label is hidden, and the step depends on the time since the
    // previous knob event.
    window->MTIMED->trigger();
    EXPECT_TRUE(window->LBKHZT->isHidden());
    RXState.FreqHz = 7000000;
    Rest(0);
    // The steps run in order, each measured from the one before. 20 ms gives 10 kHz, 100 ms 1 kHz,
    // 300 ms 100 Hz, 600 ms 10 Hz and 5000 ms 1 Hz. A turn back after 20 ms gives -10 kHz. A move
    // along the radius keeps the angle, so it changes nothing.
    struct Step {
        int64_t afterMs;
        double degrees, radius;
        int32_t change;
    } steps[] = {
        {20, 10, 70, 10000},                                                             // fast
        {100, 20, 70, 1000}, {300, 30, 70, 100}, {600, 40, 70, 10}, {5000, 50, 70, 1},   // after a long pause
        {20, 0, 70, -10000},                                                             // back, fast
        {20, 0, 40, 0},                                                                  // along a radius
    };
    for (const auto &s : steps) {
        const int32_t before = RXState.FreqHz;
        clock.now += s.afterMs;
        Turn(s.degrees, s.radius);
        EXPECT_EQ(RXState.FreqHz - before, s.change) << s.afterMs << " ms to " << s.degrees;
    }
}

TEST_F(KnobTest, BfoAdjustStaysWithinItsRange)
{
    RXState.BFOHz = 9900;
    Press(window->BBFO);
    ASSERT_EQ(PanelState, Panel::BFOAdjust);
    Rest(0);
    sim->ClearLog();
    Turn(30);
    // The BFO does not rise from 9900, yet BFO9900 is sent again.
    EXPECT_EQ(RXState.BFOHz, 9900);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().front(), "BFO9900");
    // A click on the disc during BFO adjust acts as ENTER.
    QTest::mouseClick(window->SHKNOB1, Qt::LeftButton, Qt::NoModifier, OnDisc(30));   // acts as ENTER
    EXPECT_EQ(PanelState, Panel::Normal);
}

TEST_F(KnobTest, ChannelSelectionWrapsAndSendsOnlyOnANewChannel)
{
    window->MUSEPROGCH->setChecked(false);
    PanelState = Panel::ChanRecall;
    // The position and the last channel are set both before and after Rest, because Rest's own
    // move may change them.
    ChanKnobPos = 99.0;
    LastKnobChan = 99;
    Rest(0);
    ChanKnobPos = 99.0;
    LastKnobChan = 99;
    // 10 degrees moves the position by 0.2 channel. 99.0 + 0.2 passes 99 and wraps to 0.0, a new
    // channel, so CHAN00 and QALL are sent.
    Turn(10);   // clockwise from 99.0
    EXPECT_DOUBLE_EQ(ChanKnobPos, 0.0);
    EXPECT_EQ(ChannelShown(), "00");
    EXPECT_EQ(CurChannel, 0);
    EXPECT_EQ(Commands(), (TCmds{"CHAN00", "QALL"}));
    sim->ClearLog();
    // The whole channel of 0.2 is still 00, so nothing is sent, nor on the way back to 0.0.
    Turn(20);   // 0.2: still channel 00
    EXPECT_TRUE(Commands().empty());
    Turn(10);   // back to 0.0
    EXPECT_TRUE(Commands().empty());
    // 0.0 - 0.2 falls below 0 and wraps to 99.0, a new channel again.
    Turn(0);   // and below it: 99.0
    EXPECT_DOUBLE_EQ(ChanKnobPos, 99.0);
    EXPECT_EQ(ChannelShown(), "99");
    EXPECT_EQ(Commands(), (TCmds{"CHAN99", "QALL"}));
}

TEST_F(KnobTest, KnobClickLocksAndUnlocksTuning)
{
    // A click near the centre, 10 pixels out, locks tuning, disables the frequency edit and hides
    // the kHz-per-turn label.
    QTest::mouseClick(window->SHKNOB1, Qt::LeftButton, Qt::NoModifier, OnDisc(0, 10));
    EXPECT_FALSE(RXState.TuneEnabled);
    EXPECT_FALSE(window->LBLOCK->isHidden());
    EXPECT_FALSE(window->SPFREQ->isEnabled());
    EXPECT_TRUE(window->LBKHZT->isHidden());
    // A click on the dot unlocks tuning and shows the label again.
    QTest::mouseClick(window->SHKNOB, Qt::LeftButton);
    EXPECT_TRUE(RXState.TuneEnabled);
    EXPECT_TRUE(window->SPFREQ->isEnabled());
    EXPECT_EQ(window->LBKHZT->text(), "1kHz/t");
    EXPECT_FALSE(window->LBKHZT->isHidden());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KnobTest, TuneKeysFollowTheStepTable)
{
    // TUNE- divides the step by ten down to 1 and then locks at -1. TUNE+ from -1 goes back to 1
    // and then multiplies by ten. Each step logs its own message, and nothing is sent.
    RXState.TuneStep = 1000;
    struct Step {
        TJButton *key;
        int32_t step;
        bool enabled;
        const char *text;
    } steps[] = {
        {window->BTUNEM, 100, true, "100 Hz step selected."},
        {window->BTUNEM, 10, true, "10 Hz step selected."},
        {window->BTUNEM, 1, true, "1 Hz step selected."},
        {window->BTUNEM, -1, false, "Tuning disabled."},
        {window->BTUNEP, 1, true, "1 Hz step selected."},
        {window->BTUNEP, 10, true, "10 Hz step selected."},
    };
    for (const auto &s : steps) {
        window->MSGDblClick();
        Press(s.key);
        EXPECT_EQ(RXState.TuneStep, s.step);
        EXPECT_EQ(RXState.TuneEnabled, s.enabled);
        EXPECT_TRUE(Logged(s.text)) << s.text;
        EXPECT_EQ(window->LBLOCK->isHidden(), s.enabled);
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KnobTest, KilohertzPerTurnMenu)
{
    // The label shows whole kHz, so 500 Hz per turn reads "0kHz/t".
    window->M0P5KHZT->trigger();
    EXPECT_EQ(HzPerTurn, 500);
    EXPECT_EQ(window->LBKHZT->text(), "0kHz/t");
    EXPECT_FALSE(window->LBKHZT->isHidden());
    window->M100KHZT->trigger();
    EXPECT_EQ(window->LBKHZT->text(), "100kHz/t");
}

TEST_F(KnobTest, WheelOverTheFrequencyDigits)
{
    // A wheel notch of 120 over a digit moves the frequency by that digit's weight; moves that
    // leave 0 to 29,999,999 Hz are refused with a logged message. 25,000,000 + 10,000,000 and 500
    // - 1000 are both refused, while 29,999,998 + 1 lands exactly on the top.
    struct Case {
        TLabel *digit;
        int32_t freq;
        int delta;
        int32_t expected;
        bool refused;
    } cases[] = {
        {window->RXFreq1K, 7000000, 120, 7001000, false},
        {window->RXFreq100H, 7000000, -120, 6999900, false},
        {window->RXFreq10M, 25000000, 120, 25000000, true},
        {window->RXFreq1K, 500, -120, 500, true},
        {window->RXFreq1H, 29999998, 120, 29999999, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digit->objectName().toStdString() + " " + std::to_string(c.freq));
        RXState.FreqHz = c.freq;
        sim->ClearLog();
        window->MSGDblClick();
        Wheel(c.digit, c.delta);
        EXPECT_EQ(RXState.FreqHz, c.expected);
        EXPECT_EQ(Logged("RX can't tune to that frequency."), c.refused);
        EXPECT_EQ(Commands(), c.refused ? TCmds{} : TCmds{"F" + std::to_string(c.expected)});
        // The frequency edit never shows more than 29,999,990, so 29,999,999 appears as
        // 29,999,990.
        EXPECT_EQ(window->SPFREQ->value(), std::min<int32_t>(c.expected, 29999990));
    }
}

TEST_F(KnobTest, ClicksOnTheFrequencyDigits)
{
    // A left click lowers the frequency by the digit's weight and a right click raises it. A
    // refused click logs nothing and sends the old frequency again, and the dot, which has no
    // weight, only resends.
    struct Case {
        TLabel *digit;
        Qt::MouseButton button;
        int32_t freq, expected;
    } cases[] = {
        {window->RXFreq1K, Qt::LeftButton, 7000000, 6999000},
        {window->RXFreq1K, Qt::RightButton, 7000000, 7001000},
        {window->RXFreq10M, Qt::RightButton, 25000000, 25000000},   // refused silently, sent again
        {window->RXFreqDOT, Qt::LeftButton, 7000000, 7000000},      // no weight: resends
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digit->objectName().toStdString());
        RXState.FreqHz = c.freq;
        sim->ClearLog();
        window->MSGDblClick();
        Click(c.digit, c.button);
        EXPECT_EQ(RXState.FreqHz, c.expected);
        EXPECT_EQ(Commands(), TCmds{"F" + std::to_string(c.expected)});
        EXPECT_FALSE(Logged("RX can't tune to that frequency."));
    }
}

TEST_F(KnobTest, ChannelDigitsWrapAndSendNothing)
{
    window->MUSEPROGCH->setChecked(true);
    RXChannels[5].FreqHz = 5005000;
    RXChannels[93].FreqHz = 9393000;
    RXChannels[0].FreqHz = 1000000;
    PanelState = Panel::ChanRecall;
    // In program-channel recall the digits step the channel with wrap-around and send nothing. The
    // tens digit adds or takes 10: 95 + 10 gives 05 and 3 - 10 gives 93. The units digit adds 1:
    // 99 gives 00. The address tens digit also steps the channel by 10: 15 - 10 gives 05.
    struct Case {
        int32_t from;
        TLabel *digit;
        bool wheel;
        int dir;   // +1 right button / wheel up
        const char *shown;
        int32_t freq;
    } cases[] = {
        {95, window->LBCHANTENS, false, +1, "05", 5005000},
        {3, window->LBCHANTENS, false, -1, "93", 9393000},
        {99, window->LBCHANUNITS, true, +1, "00", 1000000},
        {15, window->LBADDRTENS, true, -1, "05", 5005000},   // the address digits step the channel
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // CurChanIdx is set directly as the starting channel of each case.
        CurChanIdx = c.from;
        if (c.wheel)
            Wheel(c.digit, c.dir * 120);
        else
            Click(c.digit, c.dir > 0 ? Qt::RightButton : Qt::LeftButton);
        EXPECT_EQ(ChannelShown(), c.shown);
        EXPECT_EQ(CurChannel, QString(c.shown).toInt());
        EXPECT_EQ(RXState.FreqHz, c.freq);   // channel recall shows the channel
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KnobTest, WindowWheelTunesByTheStepOrSelectsAChannel)
{
    RXState.FreqHz = 500;
    RXState.TuneStep = 1000;
    // With a 1000 Hz step, 500 - 1000 is refused with a logged message and nothing is sent, unlike
    // the refused digit click above, which resends.
    Wheel(window.get(), -120);
    EXPECT_TRUE(Logged("RX can't tune to that frequency."));
    EXPECT_TRUE(Commands().empty());
    Wheel(window.get(), 120);
    EXPECT_EQ(RXState.FreqHz, 1500);
    EXPECT_EQ(Commands(), TCmds{"F1500"});

    window->MUSEPROGCH->setChecked(false);
    PanelState = Panel::ChanRecall;
    CurChanIdx = 99;
    sim->ClearLog();
    // With receiver channels in recall the window wheel selects the next channel instead: 99 wraps
    // to 00, and CHAN00 with QALL is sent.
    Wheel(window.get(), 120);
    EXPECT_EQ(ChannelShown(), "00");
    EXPECT_EQ(Commands(), (TCmds{"CHAN00", "QALL"}));
}

TEST_F(KnobTest, WheelOverTheMessagePaneNeverTunes)
{
    RXState.FreqHz = 7000000;
    RXState.TuneStep = 10;
    // A pane with nothing to scroll, then one at its bottom, then at its top.
    for (const int lines : {3, 400}) {
        SCOPED_TRACE(lines);
        window->MSGDblClick();
        for (int i = 0; i < lines; ++i)
            window->LogMessage(QString("line %1").arg(i));
        sim->ClearLog();
        // Seventeen notches down and then seventeen up. Once 400 lines are logged, this reaches
        // both the bottom and the top of the pane, where a wheel event the pane does not use must
        // still not tune.
        for (const int delta : {-120, 120}) {
            for (int notch = 0; notch < 17; ++notch)
                UserWheel(window->MSG->viewport(), delta);
        }
        EXPECT_EQ(RXState.FreqHz, 7000000);
        EXPECT_TRUE(Commands().empty());
    }
    // Over the panel itself the wheel still tunes.
    UserWheel(window->PLEFT, 120);
    // With a step of 10 Hz a wheel notch over the panel sends 7,000,010 Hz.
    EXPECT_EQ(Commands(), TCmds{"F7000010"});
}

TEST_F(KnobTest, FrequencyEditWheelStepsOneHz)
{
    RXState.FreqHz = 7000000;
    window->UpdateDisplay();
    sim->ClearLog();
    // Over the frequency edit one notch is 1 Hz, whatever TuneStep holds.
    Wheel(window->SPFREQ, 120);
    EXPECT_EQ(Commands(), TCmds{"F7000001"});
    // The receiver selector stays at 1, yet its wheel notch moves the frequency back down by 1 Hz.
    Wheel(window->SPRXNUM, -120);   // the receiver selector steps the frequency too
    EXPECT_EQ(window->SPRXNUM->value(), 1);
    EXPECT_EQ(Commands(), (TCmds{"F7000001", "F7000000"}));
}

TEST_F(KnobTest, IfGainWheelSetsGainOrSquelchLevel)
{
    // With squelch off the wheel sets the IF gain (G); with squelch on it sets the squelch level
    // (CORL). Each set is followed by a query. At 255 up and at 0 down the value stays and is sent
    // again.
    struct Case {
        bool squelch;
        int32_t value;
        int delta;
        TCmds sent;
        int32_t expected;
    } cases[] = {
        {false, 255, 120, {"G255", "QG"}, 255},   // at the top: sent again
        {false, 100, -120, {"G99", "QG"}, 99},
        {true, 10, -120, {"CORL9", "QCORL"}, 9},
        {true, 0, -120, {"CORL0", "QCORL"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.front());
        RXState.SquelchOn = c.squelch;
        (c.squelch ? RXState.CORLevel : RXState.IFGain) = c.value;
        RXState.AGCMode = 1;
        sim->ClearLog();
        // One notch moves the value by 1: 100 becomes 99 and 10 becomes 9.
        Wheel(window->SHRFG, c.delta);
        EXPECT_EQ(Commands(), c.sent);
        EXPECT_EQ(c.squelch ? RXState.CORLevel : RXState.IFGain, c.expected);
        EXPECT_EQ(window->LBIFGSQ->text(), QString::number(c.expected));
    }
}

TEST_F(KnobTest, VolumeAndPhonesOnlyExplain)
{
    // Hovering over the volume and phones controls only logs an explanation and sends nothing.
    window->SHVOLMouseEnter();
    EXPECT_TRUE(Logged("No remote commands to set volume."));
    window->SHPHMouseEnter();
    EXPECT_TRUE(Logged("You can't plug phones here 8-)!"));
    window->MSGDblClick();
    // While the receiver is off, the volume explanation still appears but the phones one does not.
    PanelState = Panel::Off;
    window->SHVOLMouseEnter();   // also while the receiver is off
    EXPECT_TRUE(Logged("No remote commands to set volume."));
    window->SHPHMouseEnter();
    EXPECT_FALSE(Logged("You can't plug phones here 8-)!"));
    EXPECT_TRUE(Commands().empty());
}
