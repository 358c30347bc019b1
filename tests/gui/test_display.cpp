/*
 * Drives the main window's display updaters from set global receiver state and checks the widgets
 * they change: captions, visibility, pointer position, list selection, colours and font sizes.
 * DisplayTest builds a fresh window for each test and resets PanelState and RXState, so every test
 * starts from a 7 MHz, tuning-enabled, meter-mode state. Each test then changes globals such as
 * RXState, PanelState, RXAddress, HzPerTurn or FontMagnification, calls one updater (DispRXf,
 * UpdateLeftPanel, UpdateCenterPanel, UpdateRightPanel, UpdateDisplay, FontMagnify and others),
 * and reads the widgets back. Table-driven tests stream the failing row's key values into their
 * messages.
 */
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <QFontMetrics>

#include "core/receiver/bitereply.h"
#include "core/receiver/displayformat.h"
#include "core/receiver/utestlist.h"
#include "tests/support/mainwindow_fixture.h"

namespace {

// Fixture whose SetUp runs the base SetUp before CreateWindow; if the form reports an aborted
// creation, the fatal assertion in SetUp keeps the test body from running against a half-built
// window.
class DisplayTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        // The state is reset only after the window exists. Because RXState = {} clears it first,
        // fields not set here, such as MuteOn, SquelchOn, AGCMode and IFGain, start from their
        // value-initialized defaults.
        PanelState = Panel::Normal;
        RXState = {};
        RXState.FreqHz = 7000000;
        RXState.Mode = 1;
        RXState.BWHz = 2700;
        RXState.Antenna = 1;
        RXState.TuneEnabled = true;
        RXState.TuneStep = 1000;
        RXState.MeterMode = true;
    }

    // Uses isHidden rather than isVisible, so it reports a widget's own show or hide state even
    // though most tests never show the window.
    static bool Shown(const QWidget *w) { return !w->isHidden(); }
    // WindowText is the palette role that ColoursAreBGRValues expects SetColors to change.
    QColor TextColor(const QWidget *w) const { return w->palette().color(QPalette::WindowText); }
};

// For 7,050,123 Hz the nine one-character captions read " 7050.123", GetRxstring drops the leading
// blank, and the spin edit takes the hertz value. Only the 29,999,999 row exceeds the spin edit's
// 29,999,990 top.
TEST_F(DisplayTest, FrequencyDigitsAndSpinEdit)
{
    struct {
        int32_t hz;
        const char *digits;   // the nine captions, blanks included
        const char *trimmed;
    } cases[] = {{15000, "   15.000", "15.000"},
                 {29999999, "29999.999", "29999.999"},
                 {7050123, " 7050.123", "7050.123"}};
    for (const auto &c : cases) {
        RXState.FreqHz = c.hz;
        bool updatingSeen = false;
        // Records SpinUpdating at the moment the spin edit changes, so the test can see the flag
        // raised during DispRXf's own change and lowered again afterwards.
        const auto conn =
            QObject::connect(window->SPFREQ, &QSpinBox::valueChanged, [&] { updatingSeen = SpinUpdating; });
        window->DispRXf();
        // Disconnected before the loop iteration ends, because the lambda holds a reference to
        // updatingSeen, which goes out of scope each time round.
        QObject::disconnect(conn);
        QString all;
        for (const TLabel *l : window->RXFreqLabels) {
            EXPECT_EQ(l->text().size(), 1) << c.hz;
            all += l->text();
        }
        EXPECT_EQ(all, c.digits);
        EXPECT_EQ(window->GetRxstring(), c.trimmed);
        EXPECT_EQ(window->RXFreqDOT->text(), ".");
        EXPECT_EQ(window->SPFREQ->value(), std::min(c.hz, 29999990)) << "the spin edit stops at 29,999,990";
        EXPECT_TRUE(updatingSeen) << "the program's own spin-edit change is marked";
        EXPECT_FALSE(SpinUpdating);
    }
}

// A short string is right-aligned: "-" lands in RXFreq1H and leaves RXFreq10M blank. A long one
// keeps only its first nine characters, so "1234567890AB" reads back as "123456789". GetAddrString
// keeps the leading blank of " 7", unlike GetRxstring.
TEST_F(DisplayTest, DigitWritersPadAndIgnoreExtraCharacters)
{
    window->PutRXString("-");
    EXPECT_EQ(window->RXFreq1H->text(), "-");
    EXPECT_EQ(window->RXFreq10M->text(), " ");
    EXPECT_EQ(window->GetRxstring(), "-");
    window->PutRXString("1234567890AB");
    EXPECT_EQ(window->GetRxstring(), "123456789");
    window->PutChanString("42");
    EXPECT_EQ(window->LBCHANTENS->text(), "4");
    EXPECT_EQ(window->GetChanString(), "42");
    window->PutAddrString(" 7");
    EXPECT_EQ(window->GetAddrString(), " 7");
}

// Each PanelState shows its own group. Address display splits RXAddress 7 into a blank tens digit
// and "7". Channel recall shows the warning and "SCAN" only while the current channel's ScanFlag
// is set. Index 1000 lies outside RXChannels and must show no flag. Scanning shows "SCANNING"
// without the warning. Normal hides all six.
TEST_F(DisplayTest, LeftPanelByPanelState)
{
    RXAddress = 7;
    PanelState = Panel::AddrDisplay;
    window->UpdateLeftPanel();
    EXPECT_TRUE(Shown(window->LBADDR));
    EXPECT_TRUE(Shown(window->LBADDRTENS));
    EXPECT_EQ(window->LBADDRTENS->text(), " ");
    EXPECT_EQ(window->LBADDRUNITS->text(), "7");
    EXPECT_FALSE(Shown(window->LBCHAN));

    PanelState = Panel::ChanRecall;
    CurChanIdx = 3;
    RXChannels[3].ScanFlag = true;
    window->UpdateLeftPanel();
    EXPECT_FALSE(Shown(window->LBADDR));
    EXPECT_TRUE(Shown(window->LBWARN));
    EXPECT_TRUE(Shown(window->LBCHANUNITS));
    EXPECT_TRUE(Shown(window->LBSCAN));
    EXPECT_EQ(window->LBSCAN->text(), "SCAN");

    RXChannels[3].ScanFlag = false;
    window->UpdateLeftPanel();
    EXPECT_FALSE(Shown(window->LBSCAN));

    CurChanIdx = 1000;   // out of the table: no flag, no crash
    window->UpdateLeftPanel();
    EXPECT_FALSE(Shown(window->LBSCAN));

    PanelState = Panel::Scanning;
    window->UpdateLeftPanel();
    EXPECT_TRUE(Shown(window->LBSCAN));
    EXPECT_EQ(window->LBSCAN->text(), "SCANNING");
    EXPECT_FALSE(Shown(window->LBWARN));

    PanelState = Panel::Normal;
    window->UpdateLeftPanel();
    for (QWidget *w : {static_cast<QWidget *>(window->LBADDR), static_cast<QWidget *>(window->LBCHAN),
                       static_cast<QWidget *>(window->LBSCAN), static_cast<QWidget *>(window->LBWARN),
                       static_cast<QWidget *>(window->LBREMOTE), static_cast<QWidget *>(window->LBFAULT)})
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();
}

// LBMASTER is shown by hand first, so its staying shown after both updates proves UpdateDisplay
// leaves it as it found it, while LBREMOTE and LBFAULT track RemoteActive and FaultFlag.
TEST_F(DisplayTest, RemoteAndFaultFollowTheirFlagsMasterIsLeftAlone)
{
    window->LBMASTER->show();
    RemoteActive = true;
    FaultFlag = true;
    window->UpdateDisplay();
    EXPECT_TRUE(Shown(window->LBREMOTE));
    EXPECT_TRUE(Shown(window->LBFAULT));
    EXPECT_TRUE(Shown(window->LBMASTER));
    RemoteActive = false;
    FaultFlag = false;
    window->UpdateDisplay();
    EXPECT_FALSE(Shown(window->LBREMOTE));
    EXPECT_FALSE(Shown(window->LBFAULT));
    EXPECT_TRUE(Shown(window->LBMASTER));
}

// The COR, tune, BFO and AF labels are shown by hand beforehand, so the checks below catch
// UpdateCenterPanel actually hiding them. Meter mode selects the RF scale (LBRF, LBdb120, LBDBuV),
// and the AF scale takes over when it is off.
TEST_F(DisplayTest, CenterPanelMeterScaleMuteAndTuningRate)
{
    RXState.MeterMode = true;
    RXState.MuteOn = true;
    for (QWidget *w : {static_cast<QWidget *>(window->LBCOR), static_cast<QWidget *>(window->LBTUNE),
                       static_cast<QWidget *>(window->LBBFO), static_cast<QWidget *>(window->LBAF)})
        w->show();
    window->UpdateCenterPanel();
    EXPECT_TRUE(Shown(window->LBRF));
    EXPECT_TRUE(Shown(window->LBdb120));
    EXPECT_TRUE(Shown(window->LBDBuV));
    EXPECT_FALSE(Shown(window->LBAF));
    EXPECT_FALSE(Shown(window->LBDBM));
    EXPECT_TRUE(Shown(window->LBMUTE));
    for (QWidget *w : {static_cast<QWidget *>(window->LBCOR), static_cast<QWidget *>(window->LBTUNE),
                       static_cast<QWidget *>(window->LBCHANNEL), static_cast<QWidget *>(window->LBVARIABLE),
                       static_cast<QWidget *>(window->LBBFO)})
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();

    RXState.MeterMode = false;
    RXState.MuteOn = false;
    window->UpdateCenterPanel();
    EXPECT_TRUE(Shown(window->LBAF));
    EXPECT_TRUE(Shown(window->LBdbMW5));
    EXPECT_FALSE(Shown(window->LBRF));
    EXPECT_FALSE(Shown(window->LBMUTE));

    // Exactly one rate label shows. Steps 1 and 10 both give LBSLOW, captioned "SLOW+" and "SLOW".
    // 100 gives MEDIUM. 1000 and any other step, including -1 and 7, give FAST. Disabled tuning
    // gives LOCK whatever the step.
    struct {
        bool enabled;
        int32_t step;
        TLabel *shown;
        const char *slowText;
    } cases[] = {{true, 1, window->LBSLOW, "SLOW+"},     {true, 10, window->LBSLOW, "SLOW"},
                 {true, 100, window->LBMEDIUM, nullptr}, {true, 1000, window->LBFAST, nullptr},
                 {true, -1, window->LBFAST, nullptr},    {true, 7, window->LBFAST, nullptr},
                 {false, 1, window->LBLOCK, nullptr}};
    for (const auto &c : cases) {
        RXState.TuneEnabled = c.enabled;
        RXState.TuneStep = c.step;
        window->UpdateCenterPanel();
        for (TLabel *l : {window->LBSLOW, window->LBMEDIUM, window->LBFAST, window->LBLOCK})
            EXPECT_EQ(Shown(l), l == c.shown) << l->objectName().toStdString() << " step " << c.step;
        if (c.slowText) {
            EXPECT_EQ(window->LBSLOW->text(), c.slowText);
        }
    }
}

TEST_F(DisplayTest, RightPanelLinesAndHeadings)
{
    struct {
        const char *name;
        int32_t mode, agcMode, agcTime;
        bool squelch;
        int32_t bw, bfo, rfAmp, antenna;
        const char *line1, *line2;
        bool bfoHeading;
    } cases[] = {
        {"AmMedSquelch", 3, 0, 1, true, 6000, 0, 0, 1, " AM          MED  SQ", "6.00KHz            1", false},
        {"CwBfo", 5, 2, 4, false, 500, 1500, 2, 1, " CW     LK11n MAN   ", "0.50KHz +1.50KHz A 1", true},
        {"UsbManual", 1, 1, 0, true, 9999, 1500, 0, 2, " USB        MAN      ", "10.00KHz            2",
         false},
        {"BadMode", 9, 0, 0, false, 10000, 0, 0, 1, " ???       SHORT    ", "10.0KHz            1", false},
    };
    for (const auto &c : cases) {
        RXState.Mode = c.mode;
        RXState.AGCMode = c.agcMode;
        RXState.AGCTime = c.agcTime;
        RXState.SquelchOn = c.squelch;
        RXState.BWHz = c.bw;
        RXState.BFOHz = c.bfo;
        RXState.RFAmp = c.rfAmp;
        RXState.Antenna = c.antenna;
        window->UpdateRightPanel();
        EXPECT_EQ(window->LBDISPLINE1->text(), c.line1) << c.name;
        EXPECT_EQ(window->LBDISPLINE2->text(), c.line2) << c.name;
        EXPECT_EQ(Shown(window->LBBFOF), c.bfoHeading) << c.name;
        for (TLabel *l : {window->LBMODE, window->LBAGC, window->LBBW, window->LBANT})
            EXPECT_TRUE(Shown(l)) << c.name << " " << l->objectName().toStdString();
    }

    // In the menu the headings are hidden, but the two lines are still written.
    PanelState = Panel::Menu;
    RXState.Mode = 5;
    window->UpdateRightPanel();
    for (TLabel *l : {window->LBMODE, window->LBAGC, window->LBBW, window->LBBFOF, window->LBANT})
        EXPECT_FALSE(Shown(l)) << l->objectName().toStdString();
    EXPECT_FALSE(window->LBDISPLINE1->text().isEmpty()) << "the lines are still formatted in the menu";
}

TEST_F(DisplayTest, IFGainPointerAndValue)
{
    // Design knob: 40 x 40 at (852, 254), pointer 4 wide; radius 14.
    ASSERT_EQ(window->SHRFG->geometry(), QRect(852, 254, 40, 40));
    ASSERT_EQ(window->SHIFG->width(), 4);
    // The pointer positions agree with the knob centre (872, 274) plus 14 along the listed angle,
    // less half the pointer's width. For 112.5 degrees that is (866.6, 286.9) - 2, rounded to
    // (865, 285). IF gain 0 and 255 are the two ends.
    struct {
        bool squelch;
        int32_t agcMode, ifGain, corLevel;
        QPoint pointer;
        const char *value;   // nullptr: hidden
    } cases[] = {
        {false, 0, 0, 200, {865, 285}, nullptr},   // 112.5 degrees
        {false, 0, 255, 0, {875, 285}, nullptr},   // 67.5 degrees (427.5)
        {false, 1, 255, 0, {875, 285}, "255"},   {false, 2, 0, 255, {865, 285}, "0"},
        {true, 2, 255, 0, {865, 285}, "0"},   // squelch: the COR level leads
        {true, 0, 0, 255, {875, 285}, "255"},
    };
    for (const auto &c : cases) {
        RXState.SquelchOn = c.squelch;
        RXState.AGCMode = c.agcMode;
        RXState.IFGain = c.ifGain;
        RXState.CORLevel = c.corLevel;
        window->UpdateIFGainAndSquelch();
        window->UpdateSquelchLabel();
        EXPECT_EQ(window->SHIFG->pos(), c.pointer) << c.ifGain << "/" << c.corLevel;
        EXPECT_EQ(Shown(window->LBIFGSQ), c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(window->LBIFGSQ->text(), c.value);
        }
        EXPECT_EQ(window->LBIFG->text(), c.squelch ? "SQ LEVEL" : "IF GAIN");
    }
}

// The AGC list index is the AGC time for mode 0, always 5 ("MAN") for mode 1, and 6 plus the time
// for mode 2. Mode 2 with time 4 gives 10, "Lk11n MAN".
TEST_F(DisplayTest, SpinAndListsFollowTheState)
{
    struct {
        int32_t agcMode, agcTime, index;
    } cases[] = {{0, 0, 0}, {0, 4, 4}, {1, 2, 5}, {2, 0, 6}, {2, 4, 10}};
    for (const auto &c : cases) {
        RXState.AGCMode = c.agcMode;
        RXState.AGCTime = c.agcTime;
        window->UpdateSpinAndCombos();
        EXPECT_EQ(window->CBXAGC->currentIndex(), c.index) << c.agcMode << "," << c.agcTime;
    }
    EXPECT_EQ(window->CBXAGC->itemText(5), "MAN");
    EXPECT_EQ(window->CBXAGC->itemText(10), "Lk11n MAN");

    // The mode list index equals RXState.Mode, the spin edit holds the frequency, and the spin
    // edit is enabled only while tuning is enabled. A mode with no list entry leaves the selection
    // at -1.
    RXState.Mode = 7;
    RXState.FreqHz = 123456;
    RXState.TuneEnabled = false;
    window->UpdateSpinAndCombos();
    EXPECT_EQ(window->CBXMODE->currentIndex(), 7);
    EXPECT_EQ(window->SPFREQ->value(), 123456);
    EXPECT_FALSE(window->SPFREQ->isEnabled());
    RXState.TuneEnabled = true;
    RXState.Mode = 9;   // no such item: nothing selected, no crash
    window->UpdateSpinAndCombos();
    EXPECT_TRUE(window->SPFREQ->isEnabled());
    EXPECT_EQ(window->CBXMODE->currentIndex(), -1);
}

// The caption shows whole kHz with the fraction dropped, so 500 Hz reads "0kHz/t". It is hidden
// when tuning is disabled or when MTIMED is checked instead of M1KHZT.
TEST_F(DisplayTest, KHzPerTurnLabel)
{
    struct {
        int32_t hz;
        bool tune, timed;
        const char *text;   // nullptr: hidden
    } cases[] = {{10000, true, false, "10kHz/t"},
                 {500, true, false, "0kHz/t"},
                 {100000, true, false, "100kHz/t"},
                 {10000, false, false, nullptr},
                 {0, true, true, nullptr}};
    for (const auto &c : cases) {
        HzPerTurn = c.hz;
        RXState.TuneEnabled = c.tune;
        (c.timed ? window->MTIMED : window->M1KHZT)->setChecked(true);
        window->UpdateDisplay();
        EXPECT_EQ(Shown(window->LBKHZT), c.text != nullptr) << c.hz;
        if (c.text) {
            EXPECT_EQ(window->LBKHZT->text(), c.text);
        }
    }
}

// The address is appended only when NumAddrChars is nonzero; with 2 it adds " / 12".
TEST_F(DisplayTest, CaptionWithAndWithoutAddress)
{
    CommParms.PortName = "/dev/ttyUSB1";
    CommParms.Speed = 9600;
    CommParms.NumAddrChars = 0;
    RXAddress = 12;
    window->SetMainFormCaption();
    EXPECT_EQ(window->windowTitle(), "Ombrix v0.30 build 13 - /dev/ttyUSB1 / 9600");
    CommParms.NumAddrChars = 2;
    window->SetMainFormCaption();
    EXPECT_EQ(window->windowTitle(), "Ombrix v0.30 build 13 - /dev/ttyUSB1 / 9600 / 12");
}

// The argument is BGR-ordered. 0x00FDFF gives red 0xFF, green 0xFD and blue 0, which is
// QColor(255, 253, 0), and 0xFF0000 is pure blue. The BITE, HF REC and RAXXXX headings stay white,
// and bars 1 to 12 take the colour in both brush and pen.
TEST_F(DisplayTest, ColoursAreBGRValues)
{
    struct {
        uint32_t bgr;
        QColor rgb;
    } cases[] = {{0x00FDFF, QColor(255, 253, 0)}, {0xFF0000, QColor(0, 0, 255)}, {0x000000, QColor(0, 0, 0)}};
    for (const auto &c : cases) {
        window->SetColors(c.bgr);
        for (QWidget *w :
             {static_cast<QWidget *>(window->LBDISPLINE1), static_cast<QWidget *>(window->RXFreq10M),
              static_cast<QWidget *>(window->RXFreqDOT), static_cast<QWidget *>(window->LSCALE[13]),
              static_cast<QWidget *>(window->Lbnetw), static_cast<QWidget *>(window->LBMASTER),
              static_cast<QWidget *>(window->LBCHANTENS), static_cast<QWidget *>(window->LBdbMW3)})
            EXPECT_EQ(TextColor(w), c.rgb) << w->objectName().toStdString();
        for (QWidget *w : {static_cast<QWidget *>(window->LBBITE), static_cast<QWidget *>(window->LBHFREC),
                           static_cast<QWidget *>(window->LBRAXXXX)})
            EXPECT_EQ(TextColor(w), QColor(Qt::white)) << w->objectName().toStdString();
        for (int i = 1; i <= 12; ++i) {
            EXPECT_EQ(window->SHBars[i]->BrushColor(), c.rgb) << i;
            EXPECT_EQ(window->SHBars[i]->PenColor(), c.rgb) << i;
        }
    }
}

// DesignFontHeight is indexed by a widget's position in Components. Without "all fonts", only
// tag-0 widgets such as LBDISPLINE1 scale: a design height h becomes h * 150 / 100 in integer
// arithmetic. Nonzero-tag widgets such as RXFreq10M keep h.
TEST_F(DisplayTest, FontMagnificationReachesTagZeroUnlessAllFonts)
{
    const int line = window->Components.indexOf(window->LBDISPLINE1);
    const int digit = window->Components.indexOf(window->RXFreq10M);
    const int remKey = window->Components.indexOf(window->BREM);
    const int msg = window->Components.indexOf(window->MSG);
    ASSERT_GE(line, 0);
    ASSERT_GE(digit, 0);
    ASSERT_NE(Tag(window->RXFreq10M), 0);
    FontMagnification = 150;
    window->MMAGALLF->setChecked(false);
    window->FontMagnify();
    EXPECT_EQ(FontHeight(window->LBDISPLINE1), DesignFontHeight[line] * 150 / 100);
    EXPECT_EQ(FontHeight(window->RXFreq10M), DesignFontHeight[digit]);
    // BREM and MSG are checked only when they are in Components, and only when BREM has a nonzero
    // tag or MSG has a nonzero design height.
    if (remKey >= 0 && Tag(window->BREM) != 0) {
        EXPECT_EQ(FontHeight(window->BREM->LCaption()), DesignFontHeight[remKey]);
    }
    if (msg >= 0 && DesignFontHeight[msg] != 0) {
        EXPECT_EQ(FontHeight(window->MSG), DesignFontHeight[msg] * 150 / 100);
    }

    // Checking MMAGALLF extends the magnification to nonzero-tag widgets as well.
    window->MMAGALLF->setChecked(true);
    window->FontMagnify();
    EXPECT_EQ(FontHeight(window->RXFreq10M), DesignFontHeight[digit] * 150 / 100);
}

}   // namespace

// At 200% without "all fonts", the six listed keys keep their design caption height while the
// other keys double. With MMAGALLF checked, the six double as well.
TEST_F(DisplayTest, MagnificationLeavesSixKeysAtTheWindowSize)
{
    const auto design = [&](TJButton *k) {
        return DesignFontHeight[static_cast<std::size_t>(window->Components.indexOf(k))];
    };
    const std::initializer_list<TJButton *> fixed = {window->BREM,   window->BADDR, window->BTUNEP,
                                                     window->BTUNEM, window->BBFO,  window->BDigits[6]};
    const std::initializer_list<TJButton *> magnified = {window->BDigits[5], window->BFREQ, window->BUSB};
    FontMagnification = 200;
    window->MMAGALLF->setChecked(false);
    window->FontMagnify();
    for (TJButton *k : fixed)
        EXPECT_EQ(FontHeight(k->LCaption()), design(k)) << k->objectName().toStdString();
    for (TJButton *k : magnified)
        EXPECT_EQ(FontHeight(k->LCaption()), design(k) * 2) << k->objectName().toStdString();

    window->MMAGALLF->setChecked(true);
    window->FontMagnify();
    for (TJButton *k : fixed)
        EXPECT_EQ(FontHeight(k->LCaption()), design(k) * 2) << k->objectName().toStdString();
}

// The BITE line shows the longest captions of every test in full, bold as a
// failure shows them, at the design size of the window.
TEST_F(DisplayTest, BiteLineHoldsTheLongestCaptions)
{
    // Measured bold and inside contentsRect, so the frame and margins are excluded.
    QFont bold = window->LBBITE->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const QRect box = window->LBBITE->contentsRect();
    // Every BITE entry is passed through all three caption builders, with "5" as the count. With
    // word wrap, boundingRect grows wider than the box only when a single word cannot fit on a
    // line, so both the width and the height checks are needed.
    for (const TBiteTestEntry &t : BiteTests) {
        const std::string line1(t.Line1), line2(t.Line2), no(t.TestNo);
        for (const std::string &text : {BiteTestCaption("Fault finding BITE", no, line1, line2, " failed."),
                                        BiteCompletedFailedText("5", no, line1, line2),
                                        BiteStatusText(5, no, line1, line2, "Serious faults detected.")}) {
            const QRect needed = fm.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
                                                 QString::fromStdString(text));
            EXPECT_LE(needed.height(), box.height()) << text;
            EXPECT_LE(needed.width(), box.width()) << text;
        }
    }
}

// Magnified captions shrink where they would be cut; at the plain size nothing does.
TEST_F(DisplayTest, MagnifiedCaptionsAreDrawnWhole)
{
    // Showing the window and updating it first lets isVisibleTo skip labels that the current state
    // hides.
    window->show();
    window->UpdateDisplay();
    std::vector<TLabel *> labels;
    // Collects each key's caption label and each plain label from Components. The size check keeps
    // an empty list from letting the loop below pass without testing anything.
    for (QWidget *c : window->Components) {
        if (auto *key = qobject_cast<TJButton *>(c))
            labels.push_back(qobject_cast<TLabel *>(key->LCaption()));
        else if (auto *l = qobject_cast<TLabel *>(c))
            labels.push_back(l);
    }
    ASSERT_GT(labels.size(), 100u);
    // Measures with DrawnFont, the font the label actually paints with, which the shrinking can
    // make smaller than font().
    const auto whole = [](const TLabel *l) {
        const QRect room = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = QFontMetrics(l->DrawnFont()).boundingRect(room, flags, l->text());
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // Both magnification modes are run at 200%, since "all fonts" magnifies more widgets.
    for (const bool all : {false, true}) {
        window->MMAGALLF->setChecked(all);
        FontMagnification = 200;
        window->FontMagnify();
        for (const TLabel *l : labels) {
            if (!l->text().isEmpty() && l->isVisibleTo(window.get())) {
                EXPECT_TRUE(whole(l))
                    << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
            }
        }
    }
    // Back at 100% without "all fonts", no shrinking should occur, so for these keys and the
    // display line the drawn font must equal the set font.
    window->MMAGALLF->setChecked(false);
    FontMagnification = 100;
    window->FontMagnify();
    for (TJButton *k : {window->BFREQ, window->BENTER, window->BSQL, window->BAGCP, window->BRUNH})
        EXPECT_EQ(k->LCaption()->font(), qobject_cast<TLabel *>(k->LCaption())->DrawnFont())
            << k->objectName().toStdString();
    EXPECT_EQ(window->LBDISPLINE1->DrawnFont(), window->LBDISPLINE1->font());
}
