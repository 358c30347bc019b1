#include "windows/uchscan.h"

TFCHSCAN::TFCHSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FCHSCAN");
    setWindowTitle(tr("Channel scan"));
    FCHSCAN = this;
}
