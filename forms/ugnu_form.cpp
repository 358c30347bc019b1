// Layout of the licence window: the read-only text (DejaVu Sans Mono, 13,
// not wrapped) filling the window above OK; 620 x 250 as laid out.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/ugnu.h"

using FormKit::Named;

void TFGNU::BuildForm()
{
    setObjectName("FGNU");
    setWindowTitle(tr("GNU General Public License"));

    GNUmemo = Named(new QPlainTextEdit(this), "GNUmemo");
    GNUmemo->setReadOnly(true);
    GNUmemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    GNUmemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FormKit::SetFace(GNUmemo, FormKit::MonoFaces, -13);
    Button1 = Named(new QPushButton(tr("OK"), this), "Button1");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(GNUmemo, 1);
    column->addWidget(Button1);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    resize(620, 250);
}
