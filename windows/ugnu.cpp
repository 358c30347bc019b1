#include "windows/ugnu.h"

TFGNU::TFGNU(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FGNU");
    setWindowTitle(tr("GNU License"));
    FGNU = this;
}
