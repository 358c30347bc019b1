#include "windows/utcp.h"

TFTCP::TFTCP(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FTCP");
    setWindowTitle(tr("TCP server address:port"));
    FTCP = this;
}
