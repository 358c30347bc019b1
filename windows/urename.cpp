#include "windows/urename.h"

TFNEWN::TFNEWN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FNEWN = this;
}

TFNEWN::~TFNEWN()
{
    if (FNEWN == this)
        FNEWN = nullptr;
}

void TFNEWN::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
