// Layout of the receiver-address dialog: the address (1 to 255, bold) above
// OK; 252 x 50 as laid out.
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/urxaddr.h"

using FormKit::Named;

void TFADDR::BuildForm()
{
    setObjectName("FADDR");
    setWindowTitle(tr("Enter receiver address"));

    SPRXADD = Named(new QSpinBox(this), "SPRXADD");
    // Opening at 1, the lowest value allowed, the box accepts 1 to 255, so 0 cannot be entered.
    SPRXADD->setRange(1, 255);
    SPRXADD->setValue(1);
    // The box's own font is copied and made bold, so its family and size are kept.
    QFont f = SPRXADD->font();
    f.setBold(true);
    SPRXADD->setFont(f);
    BOK = Named(new QPushButton(tr("OK"), this), "BOK");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    column->addWidget(SPRXADD);
    column->addWidget(BOK);
    // With no constraint, the window can be resized to 252 by 50 even where that is below the
    // layout's minimum size.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    resize(252, 50);
}
