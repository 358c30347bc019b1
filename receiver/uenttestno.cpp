/*
 * Constructs the test-number window as a top-level window and publishes it through the global
 * FEntTestNo.
 */
#include "receiver/uenttestno.h"

TFEntTestNo::TFEntTestNo(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FEntTestNo");
    setWindowTitle(tr("Enter test #"));
    FEntTestNo = this;
}
