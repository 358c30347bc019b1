#include "windows/utcp.h"

TFTCP::TFTCP(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FTCP = this;
}

TFTCP::~TFTCP()
{
    if (FTCP == this)
        FTCP = nullptr;
}

void TFTCP::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
