// Layout of the communication-parameter dialog: the link settings on the
// left, the receivers' addresses on the right, OK and Cancel below.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/stringgrid.h"
#include "windows/userparms.h"

using FormKit::Named;

namespace {

// A named list of fixed items. Only the port list is made editable, so a device path that is not
// listed can be typed in.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items, bool editable = false)
{
    auto *b = Named(new QComboBox(parent), name);
    b->setEditable(editable);
    b->addItems(items);
    return b;
}

}   // namespace

void TFSerParms::BuildForm()
{
    setObjectName("FSerParms");
    setWindowTitle(tr("Enter communication parameters"));

    LBPORT = Named(new QLabel(tr("Port"), this), "LBPORT");
    CBPORT = List(this, "CBPORT", {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}, true);
    LBSPEED = Named(new QLabel(tr("Speed"), this), "LBSPEED");
    CBSPEED = List(this, "CBSPEED", {"50", "75", "150", "300", "600", "1200", "2400", "4800", "9600"});
    LBPARITY = Named(new QLabel(tr("Parity"), this), "LBPARITY");
    CBPARITY = List(this, "CBPARITY", {"NONE", "EVEN", "ODD"});
    LBPROTOCOL = Named(new QLabel(tr("Protocol"), this), "LBPROTOCOL");
    // Listed in the order of the protocol numbers in the handshake table: 0 NONE, 1 CTR, 2 RTS.
    CBPROTOCOL = List(this, "CBPROTOCOL", {"NONE", "CTR", "RTS"});
    LBLCC = Named(new QLabel(tr("LCC"), this), "LBLCC");
    CBLCC = List(this, "CBLCC", {"NO", "YES"});
    // The LCC list and its label are both disabled, so the choice is shown but cannot be changed
    // here.
    CBLCC->setEnabled(false);
    LBLCC->setEnabled(false);
    LBCRC = Named(new QLabel(tr("CRC"), this), "LBCRC");
    CBCRC = List(this, "CBCRC", {"NO", "YES"});
    LBNADCH = Named(new QLabel(tr("N. AD"), this), "LBNADCH");
    CBNADCH = List(this, "CBNADCH", {"0", "1", "2"});
    LBNRX = Named(new QLabel(tr("N. RX"), this), "LBNRX");
    CBNRX = List(this, "CBNRX", {"1"});
    CBWAITCTS = Named(new QCheckBox(tr("Wait CTS in RTS protocol"), this), "CBWAITCTS");

    LBRXCONFIG = Named(new QLabel(tr("RX Config"), this), "LBRXCONFIG");
    SGRXADDRESSES = Named(new TStringGrid(2, this), "SGRXADDRESSES");
    SGRXADDRESSES->SetRowCount(2);
    SGRXADDRESSES->SetCells(0, 0, "RX#");
    SGRXADDRESSES->SetCells(1, 0, "Addr");
    SGRXADDRESSES->SetCells(0, 1, "1");
    SGRXADDRESSES->horizontalHeader()->resizeSection(0, 48);

    BOK = Named(new QPushButton(tr("OK"), this), "BOK");
    BCANCEL = Named(new QPushButton(tr("Cancel"), this), "BCANCEL");

    auto *settings = new QGridLayout;
    // Columns 1 and 3 hold the controls and take all the extra width; the labels in columns 0 and
    // 2 keep their natural size.
    settings->setColumnStretch(1, 1);
    settings->setColumnStretch(3, 1);
    int row = 0;
    // Captures row by reference, so each call places its pair on the current row. Column 0 fills
    // grid columns 0 and 1, and column 1 fills grid columns 2 and 3.
    auto pair = [&](QLabel *l, QWidget *c, int column) {
        settings->addWidget(l, row, column * 2);
        settings->addWidget(c, row, column * 2 + 1);
    };
    settings->addWidget(LBPORT, row, 0);
    // The port spans columns 1 to 3, giving the device path the full width of the control columns.
    settings->addWidget(CBPORT, row, 1, 1, 3);
    ++row;
    pair(LBSPEED, CBSPEED, 0);
    pair(LBPARITY, CBPARITY, 1);
    ++row;
    pair(LBPROTOCOL, CBPROTOCOL, 0);
    pair(LBLCC, CBLCC, 1);
    ++row;
    pair(LBCRC, CBCRC, 0);
    pair(LBNADCH, CBNADCH, 1);
    ++row;
    pair(LBNRX, CBNRX, 0);
    ++row;
    settings->addWidget(CBWAITCTS, row, 0, 1, 4);
    ++row;
    // The empty row after the check box takes the spare height, keeping the settings at the top.
    settings->setRowStretch(row, 1);

    auto *addresses = new QVBoxLayout;
    addresses->addWidget(LBRXCONFIG);
    addresses->addWidget(SGRXADDRESSES, 1);

    auto *top = new QHBoxLayout;
    // Extra width is split 3 to 2 between the settings and the address grid.
    top->addLayout(settings, 3);
    top->addLayout(addresses, 2);

    auto *buttons = new QHBoxLayout;
    // The stretch pushes OK and Cancel to the right.
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCANCEL);

    auto *column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addLayout(buttons);
    resize(520, 280);
}
