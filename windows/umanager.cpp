#include "windows/umanager.h"

TUMGR::TUMGR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("UMGR");
    setWindowTitle(tr("State manager"));
    UMGR = this;
}
