#include "windows/urename.h"

TFNEWN::TFNEWN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FNEWN");
    setWindowTitle(tr("Rename"));
    FNEWN = this;
}
