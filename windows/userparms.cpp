#include "windows/userparms.h"

TFSerParms::TFSerParms(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    FSerParms = this;
}

TFSerParms::~TFSerParms()
{
    if (FSerParms == this)
        FSerParms = nullptr;
}

void TFSerParms::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
