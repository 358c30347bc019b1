#include "windows/umanager.h"

TUMGR::TUMGR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    UMGR = this;
}

TUMGR::~TUMGR()
{
    if (UMGR == this)
        UMGR = nullptr;
}

void TUMGR::showEvent(QShowEvent *e) { QWidget::showEvent(e); }

bool TUMGR::event(QEvent *e) { return QWidget::event(e); }
