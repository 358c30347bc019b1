// Layout of the copy dialog: the name (font height 16) above the two buttons;
// 320 x 54 as laid out.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/ucopy.h"

using FormKit::Named;

void TFCOPY::BuildForm()
{
    setObjectName("FCOPY");
    setWindowTitle(tr("Enter copy file name"));

    EDCOPYN = Named(new QLineEdit(this), "EDCOPYN");
    SetFontHeight(EDCOPYN, 16);
    BCOPY = Named(new QPushButton(tr("&Copy"), this), "BCOPY");
    BCANC = Named(new QPushButton(tr("&Cancel"), this), "BCANC");

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(BCOPY);
    buttons->addWidget(BCANC);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(EDCOPYN, 1);
    column->addLayout(buttons);
    // The scaled sizes rule, not the controls' wishes.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    resize(320, 54);
}
