#include "windows/uabout.h"

TFAbout::TFAbout(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FAbout");
    setWindowTitle(tr("About"));
    FAbout = this;
}
