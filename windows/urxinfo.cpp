#include "windows/urxinfo.h"

TFRXINFO::TFRXINFO(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FRXINFO = this;
}

TFRXINFO::~TFRXINFO()
{
    if (FRXINFO == this)
        FRXINFO = nullptr;
}

void TFRXINFO::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
