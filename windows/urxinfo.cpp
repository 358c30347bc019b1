#include "windows/urxinfo.h"

TFRXINFO::TFRXINFO(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FRXINFO");
    setWindowTitle(tr("Receiver info"));
    FRXINFO = this;
}
