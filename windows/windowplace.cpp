/*
 * Places and sizes auxiliary windows within a screen's available area. ScreenAreaOf picks that
 * area: a non-empty override held in the seam, else the window's own screen, else the primary
 * screen. Each placement computes a centred top-left, then MoveInside clamps the framed rectangle
 * into the area. MagnifyAndCentre scales from sizes captured once by DesignSizesOf, so repeated
 * showings don't compound the magnification.
 */
#include "windows/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/program/globals.h"
#include "core/program/seam.h"
#include "core/windows/windowrect.h"
#include "core/windows/windowscale.h"
#include "mainwindow/de3701.h"
#include "mainwindow/widgets.h"

namespace {

// None: the screen's own area.
constinit TSeam<QRect> areaSeam{QRect()};

// What the frame adds to the window's own size; nothing before the window
// system has framed it.
QSize FrameExtra(const QWidget *w) { return w->frameGeometry().size() - w->size(); }

// Moves the window's frame to `topLeft`, or as near to it as keeps the frame inside the area.
void MoveInside(QWidget *w, QPoint topLeft, const QRect &area)
{
    const QSize outer = w->size() + FrameExtra(w);
    // The framed rectangle is clamped, so the frame, not just the client area, stays inside.
    const TWindowRect placed = MovedInside({topLeft.x(), topLeft.y(), outer.width(), outer.height()},
                                           {area.x(), area.y(), area.width(), area.height()});
    w->move(placed.Left, placed.Top);
}

}   // namespace

QRect ScreenAreaOf(const QWidget *w)
{
    if (const QRect area = areaSeam.Get(); !area.isEmpty())
        return area;
    // A null widget, or one not yet on a screen, falls back to the primary screen.
    const QScreen *s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QRect SetScreenAreaOverride(QRect area) { return areaSeam.Set(area); }

void CentreOnScreen(QWidget *w)
{
    const QRect area = ScreenAreaOf(w);
    MoveInside(w,
               {area.x() + WindowScale::CentredOrigin(area.width(), w->width()),
                area.y() + WindowScale::CentredOrigin(area.height(), w->height())},
               area);
}

void CentreOnMainWindow(QWidget *w)
{
    if (!DE3701 || !DE3701->isVisible()) {
        CentreOnScreen(w);
        return;
    }
    const QRect main = DE3701->geometry();
    // The main window's screen area bounds the result, not the area of w's screen.
    MoveInside(w,
               {main.x() + WindowScale::CentredOrigin(main.width(), w->width()),
                main.y() + WindowScale::CentredOrigin(main.height(), w->height())},
               ScreenAreaOf(DE3701));
}

void FitToScreen(QWidget *w)
{
    // With a 1000-high area and a 30-high frame, the client is capped at 970; smaller windows keep
    // their size.
    const QSize room = ScreenAreaOf(w).size() - FrameExtra(w);
    w->resize(std::min(w->width(), room.width()), std::min(w->height(), room.height()));
}

TDesignSizes DesignSizesOf(const QWidget *window, const QWidget *fontOwner)
{
    return {window->width(), window->height(), FontHeight(fontOwner)};
}

void MagnifyAndCentre(QWidget *window, QWidget *fontOwner, const TDesignSizes &design)
{
    using WindowScale::Magnified;
    SetFontHeight(fontOwner, Magnified(design.FontHeight, FontMagnification));
    window->resize(Magnified(design.Width, FontMagnification), Magnified(design.Height, FontMagnification));
    // Fitting comes before centring because centring uses the final size.
    FitToScreen(window);
    CentreOnScreen(window);
}
