#include "windows/ucopy.h"

TFCOPY::TFCOPY(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FCOPY");
    setWindowTitle(tr("Copy"));
    FCOPY = this;
}
