// Layout of the channel-scan window (client area 392 x 233): the range, dwell,
// direction and COR fields in a grid, the Start button across the full width
// above Apply and Close.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "forms/formkit.h"
#include "windows/uchscan.h"

using FormKit::Named;

void TFCHSCAN::BuildForm()
{
    setWindowTitle(tr("Enter scan parameters"));
    // The size is set before the grid is installed. The grid's own minimum still applies once it
    // is laid out, because the default size constraint is left in place.
    resize(392, 233);

    LBSTART = Named(new QLabel(tr("Start channel"), this), "LBSTART");
    SPCHSTART = Named(new QSpinBox(this), "SPCHSTART");
    // Both channel boxes accept 0 to 99 and open at 0. Each box is set on its own, with no link
    // between start and stop.
    SPCHSTART->setRange(0, 99);
    LBSTOP = Named(new QLabel(tr("Stop channel"), this), "LBSTOP");
    SPCHEND = Named(new QSpinBox(this), "SPCHEND");
    SPCHEND->setRange(0, 99);
    LBDWELL = Named(new QLabel(tr("Dwell time"), this), "LBDWELL");
    FSPDWELL = Named(new QDoubleSpinBox(this), "FSPDWELL");
    // With two decimals and a 0.01 step, the dwell runs from 0.01 to 9.99 and opens at its
    // minimum. The tooltip shows its unit, seconds.
    FSPDWELL->setRange(0.01, 9.99);
    FSPDWELL->setSingleStep(0.01);
    FSPDWELL->setDecimals(2);
    FSPDWELL->setValue(0.01);
    FSPDWELL->setToolTip("s");
    // The dwell is shown with "." whatever the user's locale.
    FSPDWELL->setLocale(QLocale::c());
    LBDIR = Named(new QLabel(tr("Direction"), this), "LBDIR");
    CBDIR = Named(new QComboBox(this), "CBDIR");
    // The first item of each list is current on opening: UP for direction and OFF for COR.
    CBDIR->addItems({"UP", "DOWN"});
    LBCOR = Named(new QLabel(tr("COR"), this), "LBCOR");
    CBCOR = Named(new QComboBox(this), "CBCOR");
    CBCOR->addItems({"OFF", "ON"});
    LBCORLEVEL = Named(new QLabel(tr("COR level"), this), "LBCORLEVEL");
    SPCORLEVEL = Named(new QSpinBox(this), "SPCORLEVEL");
    // The COR level covers the range of one unsigned byte, 0 to 255.
    SPCORLEVEL->setRange(0, 255);
    BSTARTSTOPSCAN = Named(new QPushButton(tr("Start Scan"), this), "BSTARTSTOPSCAN");
    // Hidden at build time, the Start button takes no room in the grid, so its row collapses until
    // the button is shown.
    BSTARTSTOPSCAN->hide();
    BAPPLY = Named(new QPushButton(tr("Apply"), this), "BAPPLY");
    BCLOSE = Named(new QPushButton(tr("Close"), this), "BCLOSE");

    // Four columns of label and control pairs. Start spans all four columns, and Apply and Close
    // take two each, so the last row splits into halves.
    auto *grid = new QGridLayout(this);
    grid->addWidget(LBSTART, 0, 0);
    grid->addWidget(SPCHSTART, 0, 1);
    grid->addWidget(LBSTOP, 0, 2);
    grid->addWidget(SPCHEND, 0, 3);
    grid->addWidget(LBDWELL, 1, 0);
    grid->addWidget(FSPDWELL, 1, 1);
    grid->addWidget(LBDIR, 1, 2);
    grid->addWidget(CBDIR, 1, 3);
    grid->addWidget(LBCOR, 2, 0);
    grid->addWidget(CBCOR, 2, 1);
    grid->addWidget(LBCORLEVEL, 2, 2);
    grid->addWidget(SPCORLEVEL, 2, 3);
    grid->addWidget(BSTARTSTOPSCAN, 3, 0, 1, 4);
    grid->addWidget(BAPPLY, 4, 0, 1, 2);
    grid->addWidget(BCLOSE, 4, 2, 1, 2);
}
