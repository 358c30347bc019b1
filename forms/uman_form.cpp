// Layout of the manual window: the read-only text (black DejaVu Sans Mono, 13)
// filling the window above OK; 668 x 277 as laid out.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/uman.h"

using FormKit::Named;

void TFMAN::BuildForm()
{
    setObjectName("FMAN");
    setWindowTitle(tr("A very short user manual"));

    MANMEMO = Named(new QPlainTextEdit(this), "MANMEMO");
    MANMEMO->setReadOnly(true);
    MANMEMO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FormKit::SetFace(MANMEMO, FormKit::MonoFaces, -13);
    QPalette pal = MANMEMO->palette();
    pal.setColor(QPalette::Text, Qt::black);
    MANMEMO->setPalette(pal);
    Button1 = Named(new QPushButton(tr("OK"), this), "Button1");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(MANMEMO, 1);
    column->addWidget(Button1);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    resize(668, 277);
}
