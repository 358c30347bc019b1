#include "windows/urxaddr.h"

TFADDR::TFADDR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FADDR");
    setWindowTitle(tr("Receiver address"));
    FADDR = this;
}
