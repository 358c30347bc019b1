/*
 * Moves a window's frame so that its centre meets the centre of the main window's frame.
 */
#include "windows/centred.h"

#include <QWidget>

#include "receiver/de3701.h"

void CentreOnMainWindow(QWidget *w)
{
    if (!DE3701 || w == DE3701)
        return;
    const QRect main = DE3701->frameGeometry();
    QRect r = w->frameGeometry();
    r.moveCenter(main.center());
    w->move(r.topLeft());
}
