// Layout of the test-number dialog: 204 x 55, the edit across the top and the
// OK button across the bottom.
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/widgets.h"
#include "windows/uenttestno.h"

void TFEntTestNo::BuildForm()
{
    setObjectName("FEntTestNo");
    setWindowTitle(tr("Enter start test #"));
    resize(204, 55);

    EDTESTNO = new QLineEdit(this);
    EDTESTNO->setObjectName("EDTESTNO");
    QFont f;
    f.setFamilies({"Sans", "DejaVu Sans", "Liberation Sans"});
    EDTESTNO->setFont(f);
    SetFontHeight(EDTESTNO, 19);

    BOK = new QPushButton(tr("OK"), this);
    BOK->setObjectName("BOK");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(EDTESTNO);
    layout->addWidget(BOK);
}
