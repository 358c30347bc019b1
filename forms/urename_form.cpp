// Layout of the rename dialog: the name above the two buttons.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/urename.h"

using FormKit::Named;

// This dialog keeps the layout's default size constraint, unlike the copy and address dialogs. The
// 320 by 72 size therefore cannot go below what the 6 px margins, the name edit and the button row
// need.
void TFNEWN::BuildForm()
{
    setObjectName("FNEWN");
    setWindowTitle(tr("Enter new name:"));

    EDNEWN = Named(new QLineEdit(this), "EDNEWN");
    BREN = Named(new QPushButton(tr("Rename"), this), "BREN");
    BCANC = Named(new QPushButton(tr("Cancel"), this), "BCANC");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BREN);
    buttons->addWidget(BCANC);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(EDNEWN);
    column->addLayout(buttons);
    resize(320, 72);
}
