#include "windows/urxinfo.h"

#include <QPushButton>

#include "windows/windowplace.h"

TFRXINFO::TFRXINFO(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(BCLOSE, &QPushButton::clicked, this, [this] { BCLOSEClick(); });
    FRXINFO = this;
}

TFRXINFO::~TFRXINFO()
{
    if (FRXINFO == this)
        FRXINFO = nullptr;
}

// The text stays until the menu entry fills it again.
void TFRXINFO::BCLOSEClick() { hide(); }

void TFRXINFO::showEvent(QShowEvent *e)
{
    CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
