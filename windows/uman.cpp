#include "windows/uman.h"

TFMAN::TFMAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FMAN");
    setWindowTitle(tr("Manual"));
    FMAN = this;
}
