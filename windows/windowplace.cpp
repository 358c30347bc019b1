#include "windows/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "receiver/de3701.h"
#include "receiver/logic/globals.h"
#include "receiver/logic/windowscale.h"
#include "receiver/widgets.h"

QSize ScreenSizeOf(const QWidget *w)
{
    const QScreen *s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1920, 1080);
}

void CentreOnScreen(QWidget *w)
{
    const QSize screen = ScreenSizeOf(w);
    w->move(WindowScale::CentredOrigin(screen.width(), w->width()),
            WindowScale::CentredOrigin(screen.height(), w->height()));
}

void CentreOnMainWindow(QWidget *w)
{
    if (!DE3701 || !DE3701->isVisible()) {
        CentreOnScreen(w);
        return;
    }
    const QRect main = DE3701->geometry();
    w->move(main.x() + WindowScale::CentredOrigin(main.width(), w->width()),
            main.y() + WindowScale::CentredOrigin(main.height(), w->height()));
}

TDesignSizes DesignSizesOf(const QWidget *window, const QWidget *fontOwner)
{
    return {window->width(), window->height(), FontHeight(fontOwner)};
}

void MagnifyAndCentre(QWidget *window, QWidget *fontOwner, const TDesignSizes &design)
{
    using WindowScale::Magnified;
    SetFontHeight(fontOwner, Magnified(design.fontHeight, FontMagnification));
    window->resize(Magnified(design.width, FontMagnification), Magnified(design.height, FontMagnification));
    CentreOnScreen(window);
}
