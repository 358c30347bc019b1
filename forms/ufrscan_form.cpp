// Layout of the frequency-scan window (client area 508 x 226): start, stop,
// step and sweep rate in kHz, direction and COR in a grid, the Start button
// across the full width above Apply and Close.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "forms/formkit.h"
#include "windows/ufrscan.h"

using FormKit::Named;

namespace {

// Decimals are set first because QDoubleSpinBox rounds its range and value to the current number
// of decimals. With the default two, a start value of 15.001 set before the third decimal would be
// kept as 15.00.
QDoubleSpinBox *FloatSpin(QWidget *parent, const char *name, double lo, double hi, int decimals, double step,
                          double value, const char *hint)
{
    auto *s = Named(new QDoubleSpinBox(parent), name);
    s->setDecimals(decimals);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    // The hint is the unit, kHz or kHz/s, read as Latin-1 text and shown as the tooltip.
    s->setToolTip(QString::fromLatin1(hint));
    // Shown with "." whatever the user's locale, as the receiver reads them.
    s->setLocale(QLocale::c());
    return s;
}

}   // namespace

void TFFRSCAN::BuildForm()
{
    setWindowTitle(tr("Enter scan parameters"));
    resize(508, 226);

    LBSTART = Named(new QLabel(tr("Start frequency"), this), "LBSTART");
    // Start and stop share the 15 to 30000 kHz range in 0.001 kHz steps. They open at 15 and 30
    // kHz, so the default sweep spans 15 kHz.
    FSPSTART = FloatSpin(this, "FSPSTART", 15, 30000, 3, 0.001, 15, "kHz");
    LBSTOP = Named(new QLabel(tr("Stop frequency"), this), "LBSTOP");
    FSPSTOP = FloatSpin(this, "FSPSTOP", 15, 30000, 3, 0.001, 30, "kHz");
    LBSTEP = Named(new QLabel(tr("Frequency step"), this), "LBSTEP");
    // The step has one decimal (0.1 to 999.9 kHz) and the sweep rate two (0.01 to 999.99 kHz/s).
    // Both open at their minimum.
    FSPSTEP = FloatSpin(this, "FSPSTEP", 0.1, 999.9, 1, 0.1, 0.1, "kHz");
    LBSWRATE = Named(new QLabel(tr("Sweep rate"), this), "LBSWRATE");
    FSPSWRATE = FloatSpin(this, "FSPSWRATE", 0.01, 999.99, 2, 0.01, 0.01, "kHz/s");
    LBDIR = Named(new QLabel(tr("Direction"), this), "LBDIR");
    CBDIR = Named(new QComboBox(this), "CBDIR");
    // UP and OFF, the first items of the two lists, are current on opening.
    CBDIR->addItems({"UP", "DOWN"});
    LBCOR = Named(new QLabel(tr("COR"), this), "LBCOR");
    CBCOR = Named(new QComboBox(this), "CBCOR");
    CBCOR->addItems({"OFF", "ON"});
    LBCORL = Named(new QLabel(tr("COR level"), this), "LBCORL");
    SPCORL = Named(new QSpinBox(this), "SPCORL");
    SPCORL->setRange(0, 255);
    BSTARTSTOPSCAN = Named(new QPushButton(tr("Start Scan"), this), "BSTARTSTOPSCAN");
    // Hidden, the Start button takes no room, so its grid row collapses until it is shown.
    BSTARTSTOPSCAN->hide();
    BAPPLY = Named(new QPushButton(tr("Apply"), this), "BAPPLY");
    BCLOSE = Named(new QPushButton(tr("Close"), this), "BCLOSE");

    auto *grid = new QGridLayout(this);
    grid->addWidget(LBSTART, 0, 0);
    grid->addWidget(FSPSTART, 0, 1);
    grid->addWidget(LBSTOP, 0, 2);
    grid->addWidget(FSPSTOP, 0, 3);
    grid->addWidget(LBSTEP, 1, 0);
    grid->addWidget(FSPSTEP, 1, 1);
    grid->addWidget(LBSWRATE, 1, 2);
    grid->addWidget(FSPSWRATE, 1, 3);
    grid->addWidget(LBDIR, 2, 0);
    grid->addWidget(CBDIR, 2, 1);
    grid->addWidget(LBCOR, 2, 2);
    grid->addWidget(CBCOR, 2, 3);
    // The COR level sits under the COR list in columns 2 and 3, leaving columns 0 and 1 of that
    // row empty.
    grid->addWidget(LBCORL, 3, 2);
    grid->addWidget(SPCORL, 3, 3);
    grid->addWidget(BSTARTSTOPSCAN, 4, 0, 1, 4);
    // Apply and Close take two of the four columns each, halving the last row.
    grid->addWidget(BAPPLY, 5, 0, 1, 2);
    grid->addWidget(BCLOSE, 5, 2, 1, 2);
}
