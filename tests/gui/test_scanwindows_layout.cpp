// The three scan windows carry every control under its design name, with the
// design captions, ranges and first values.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include "mainwindow/widgets.h"
#include "tests/support/mainwindow_fixture.h"
#include "windows/scanseries.h"
#include "windows/uchscan.h"
#include "windows/ufrscan.h"
#include "windows/uscanwindow.h"

namespace {

// Every test starts from a main window made by the base fixture's CreateWindow, so each scan
// window below is built while that window exists.
class ScanWindowsLayoutTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
    }
    // Looks up a descendant of the given type by object name; a miss is recorded as a non-fatal
    // failure that names the control, and nullptr comes back, so a caller that goes on to use the
    // control checks it with ASSERT_NE first, as the loops below do.
    template <class T> T *Find(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

// Collects a combo box's item texts in list order; a null box gives an empty list, so a missing
// combo fails both in Find and in the list comparison.
QStringList Items(const QComboBox *b)
{
    QStringList r;
    for (int i = 0; b && i < b->count(); ++i)
        r << b->itemText(i);
    return r;
}

}   // namespace

// The band scan window is checked for its name, title, size, plot and series, its three labelled
// integer edits, its three combos with their captions, its six buttons and the ranges and titles
// of both chart axes.
TEST_F(ScanWindowsLayoutTest, BandScanWindowHasItsControls)
{
    TFSCAN w;
    EXPECT_EQ(w.objectName(), "FSCAN");
    EXPECT_EQ(w.windowTitle(), "Band Scan Window");
    EXPECT_EQ(w.size(), QSize(825, 442));
    Find<QChartView>(&w, "ScanPlot");
    ASSERT_NE(w.findChild<TScanSeries *>("ScanSignalLevel"), nullptr);

    struct Edit {
        const char *name, *label;
        int value, maxLength;
    };
    // Each row gives an edit's object name, caption, first value and maximum characters; the stop
    // frequency 29999999 has eight digits, which is its maximum length of 8.
    for (const Edit &e :
         {Edit{"IEFSTART", "Start frequency", 15000, 8}, Edit{"IEFSTOP", "Stop frequency", 29999999, 8},
          Edit{"IEFSTEP", "Frequency step", 1000, 5}}) {
        auto *edit = Find<TJLabeledIntegerEdit>(&w, e.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->EditLabel()->text(), e.label);
        EXPECT_EQ(edit->Value(), e.value);
        EXPECT_EQ(edit->Edit()->maxLength(), e.maxLength);
    }
    EXPECT_EQ(Items(Find<QComboBox>(&w, "CBMODE")),
              (QStringList{"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISBU", "ISBL"}));
    // Index 3 of the mode list above is "AM", so the window opens in AM.
    EXPECT_EQ(w.CBMODE->currentIndex(), 3);
    EXPECT_EQ(Items(Find<QComboBox>(&w, "CBBANDW")), (QStringList{"300", "1000", "3200", "6000", "16000"}));
    EXPECT_EQ(Items(Find<QComboBox>(&w, "CBAGC")),
              (QStringList{"SHORT", "MEDIUM", "LONG", "Link II data", "Link II normal"}));
    EXPECT_EQ(Find<QLabel>(&w, "LBMODE")->text(), "Mode");
    EXPECT_EQ(Find<QLabel>(&w, "LBBANDW")->text(), "Bandwidth");
    EXPECT_EQ(Find<QLabel>(&w, "LBAGC")->text(), "AGC");

    const QStringList captions = {"Start scan",
                                  "Stop scan",
                                  "Clear scan",
                                  "Save scan data\nto CSV file",
                                  "Load scan data\nfrom CSV file",
                                  "Close window"};
    // Button names and captions are paired by position, and the loop runs over six of each, so
    // both lists must keep the same order and length.
    const char *buttons[] = {"BSTARTScaN", "BSTOPSCAN", "BCLEARSCAN", "BSAVESCAN", "BLOADCSV", "BCLOSEW"};
    for (int i = 0; i < 6; ++i) {
        auto *b = Find<TJButton>(&w, buttons[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption(), captions[i]);
    }

    // The level axis spans 0 to 120 dBμV, and the frequency axis spans 0 to 30 MHz with three
    // decimals.
    EXPECT_EQ(w.LeftAxis->min(), 0);
    EXPECT_EQ(w.LeftAxis->max(), 120);
    EXPECT_EQ(w.LeftAxis->titleText(), QString::fromUtf8("db\u03bcV"));
    EXPECT_EQ(w.BottomAxis->min(), 0);
    EXPECT_EQ(w.BottomAxis->max(), 30);
    EXPECT_EQ(w.BottomAxis->titleText(), "f, MHz");
    EXPECT_EQ(w.BottomAxis->labelFormat(), "%.3f");
}

TEST_F(ScanWindowsLayoutTest, ChannelAndFrequencyScanWindowsHaveTheirControls)
{
    TFCHSCAN ch;
    EXPECT_EQ(ch.objectName(), "FCHSCAN");
    EXPECT_EQ(ch.size(), QSize(392, 233));
    for (const char *n : {"LBSTART", "LBSTOP", "LBDWELL", "LBDIR", "LBCOR", "LBCORLEVEL"})
        Find<QLabel>(&ch, n);
    for (const char *n : {"SPCHSTART", "SPCHEND", "SPCORLEVEL"})
        Find<QSpinBox>(&ch, n);
    Find<QDoubleSpinBox>(&ch, "FSPDWELL");
    EXPECT_EQ(Items(Find<QComboBox>(&ch, "CBDIR")), (QStringList{"UP", "DOWN"}));
    EXPECT_EQ(Items(Find<QComboBox>(&ch, "CBCOR")), (QStringList{"OFF", "ON"}));
    // The start/stop button exists in the channel scan window but is hidden when the window is
    // built; the frequency scan window below is checked the same way.
    EXPECT_TRUE(Find<QPushButton>(&ch, "BSTARTSTOPSCAN")->isHidden());

    TFFRSCAN fr;
    EXPECT_EQ(fr.objectName(), "FFRSCAN");
    EXPECT_EQ(fr.size(), QSize(508, 226));
    struct Spin {
        const char *name;
        double lo, hi, value;
        int decimals;
        const char *hint;
    };
    // Each row gives a spin box's range, first value, decimals and unit tooltip; the step, for
    // example, runs from 0.1 to 999.9 kHz with one decimal and starts at 0.1.
    for (const Spin &s :
         {Spin{"FSPSTART", 15, 30000, 15, 3, "kHz"}, Spin{"FSPSTOP", 15, 30000, 30, 3, "kHz"},
          Spin{"FSPSTEP", 0.1, 999.9, 0.1, 1, "kHz"}, Spin{"FSPSWRATE", 0.01, 999.99, 0.01, 2, "kHz/s"}}) {
        auto *f = Find<QDoubleSpinBox>(&fr, s.name);
        ASSERT_NE(f, nullptr);
        EXPECT_DOUBLE_EQ(f->minimum(), s.lo) << s.name;
        EXPECT_DOUBLE_EQ(f->maximum(), s.hi) << s.name;
        EXPECT_DOUBLE_EQ(f->value(), s.value) << s.name;
        EXPECT_EQ(f->decimals(), s.decimals) << s.name;
        EXPECT_EQ(f->toolTip(), s.hint) << s.name;
    }
    for (const char *n : {"LBSTART", "LBSTOP", "LBSTEP", "LBSWRATE", "LBDIR", "LBCOR", "LBCORL"})
        Find<QLabel>(&fr, n);
    EXPECT_EQ(Find<QSpinBox>(&fr, "SPCORL")->maximum(), 255);
    EXPECT_EQ(Items(Find<QComboBox>(&fr, "CBDIR")), (QStringList{"UP", "DOWN"}));
    EXPECT_EQ(Items(Find<QComboBox>(&fr, "CBCOR")), (QStringList{"OFF", "ON"}));
    EXPECT_TRUE(Find<QPushButton>(&fr, "BSTARTSTOPSCAN")->isHidden());
    Find<QPushButton>(&fr, "BAPPLY");
    Find<QPushButton>(&fr, "BCLOSE");
}
