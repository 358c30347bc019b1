#include "windows/urxaddr.h"

TFADDR::TFADDR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FADDR = this;
}

TFADDR::~TFADDR()
{
    if (FADDR == this)
        FADDR = nullptr;
}
