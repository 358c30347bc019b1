#include "windows/ucopy.h"

TFCOPY::TFCOPY(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FCOPY = this;
}

TFCOPY::~TFCOPY()
{
    if (FCOPY == this)
        FCOPY = nullptr;
}

void TFCOPY::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
