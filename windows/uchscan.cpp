#include "windows/uchscan.h"

#include <QShowEvent>

#include "windows/windowplace.h"

TFCHSCAN::TFCHSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FCHSCAN");
    BuildForm();
    FCHSCAN = this;
}

TFCHSCAN::~TFCHSCAN()
{
    if (FCHSCAN == this)
        FCHSCAN = nullptr;
}

void TFCHSCAN::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
