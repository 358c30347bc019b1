#pragma once
// Where the auxiliary windows open: centred on the screen or on the main
// window, and always inside the screen's available area.
#include <QRect>

class QWidget;

// The available area (the screen without panels and docks) of the screen the window opens on.
QRect ScreenAreaOf(const QWidget *w);
// Tests put in the area of another screen; an empty rectangle gives the real one back.
QRect SetScreenAreaOverride(QRect area);

// Moves the window so that a client area of its current size is centred on the screen.
void CentreOnScreen(QWidget *w);
// Centred on the main window; on the screen when there is none.
void CentreOnMainWindow(QWidget *w);
// Makes a window larger than the screen's available area (with its frame) as large as the area.
void FitToScreen(QWidget *w);

// Design sizes of a window that follows the font magnification, kept at creation.
struct TDesignSizes {
    int Width = 0, Height = 0, FontHeight = 0;
};
TDesignSizes DesignSizesOf(const QWidget *window, const QWidget *fontOwner);
// Font height of `fontOwner` and the window's size from the design values and
// FontMagnification (every showing starts from the design values), no larger
// than the screen, then centred on the screen.
void MagnifyAndCentre(QWidget *window, QWidget *fontOwner, const TDesignSizes &design);
