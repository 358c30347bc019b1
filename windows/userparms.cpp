#include "windows/userparms.h"

TFSerParms::TFSerParms(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FSerParms");
    setWindowTitle(tr("Communication parameters"));
    FSerParms = this;
}
