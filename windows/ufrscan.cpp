#include "windows/ufrscan.h"

TFFRSCAN::TFFRSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FFRSCAN");
    setWindowTitle(tr("Frequency scan"));
    FFRSCAN = this;
}
