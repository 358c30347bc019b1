// Layout of the receiver-information window: the text (Noto Mono, 16) filling
// the window above Close; 584 x 450 as laid out.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/urxinfo.h"

using FormKit::Named;

void TFRXINFO::BuildForm()
{
    setObjectName("FRXINFO");
    setWindowTitle(tr("Receiver Informations"));

    MEMRXINFO = Named(new QPlainTextEdit(this), "MEMRXINFO");
    FormKit::SetFace(MEMRXINFO, FormKit::NotoMonoFaces, -16);
    MEMRXINFO->setLineWrapMode(QPlainTextEdit::NoWrap);   // the filter table keeps its columns
    MEMRXINFO->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MEMRXINFO->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    BCLOSE = Named(new QPushButton(tr("Close"), this), "BCLOSE");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(MEMRXINFO, 1);
    column->addWidget(BCLOSE);
    resize(584, 450);
}
