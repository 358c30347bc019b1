#include "windows/ufrscan.h"

#include <QShowEvent>

#include "windows/windowplace.h"

TFFRSCAN::TFFRSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FFRSCAN");
    BuildForm();
    FFRSCAN = this;
}

TFFRSCAN::~TFFRSCAN()
{
    if (FFRSCAN == this)
        FFRSCAN = nullptr;
}

void TFFRSCAN::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
