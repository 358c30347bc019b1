#include "windows/uscanwindow.h"

TFSCAN::TFSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FSCAN");
    setWindowTitle(tr("Band scan"));
    FSCAN = this;
}
