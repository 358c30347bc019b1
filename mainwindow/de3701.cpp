// Construction, Qt event plumbing and the connections of the panel's controls.
#include "mainwindow/de3701.h"
#include "core/program/activities.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTimer>

QColor ColorFromBGR(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TDE3701::TDE3701(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("DE3701");
    DE3701 = this;
    BuildForm();
    Client->installEventFilter(this);
    setMinimumSize(810, 270);
    WireKeys();
    WireModes();
    WireKnob();
    WireTimers();
    WirePower();
    WireFiles();
    WireNet();
    WireMenu();
    FormCreate();
}

TDE3701::~TDE3701()
{
    if (DE3701 == this)
        DE3701 = nullptr;
}

void TDE3701::closeEvent(QCloseEvent *e)
{
    // The window never closes by itself; the exit question decides.
    e->ignore();
    MExitClick();
}

void TDE3701::setVisible(bool visible)
{
    // The first showing resizes the panel and then draws it switched off,
    // processing events on the way. A power click handled meanwhile would
    // switch on a panel that FormShow then hides: the switch ignores it.
    std::optional<TActivityScope> showing;
    if (visible && !shownOnce && !isVisible())
        showing.emplace(TActivity::FirstShowing);
    QMainWindow::setVisible(visible);
}

void TDE3701::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
}

bool TDE3701::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Client && event->type() == QEvent::Resize) {
        FormResize();
    } else if (MSG && watched == MSG &&
               (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        MessagePaneLayoutChanging();
    } else if (MSG && watched == MSG->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        MSGDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TDE3701::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    if (text.isEmpty()) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    QChar key = text.at(0);
    FormKeyPress(key);
    if (key.isNull())
        e->accept();
    else
        QMainWindow::keyPressEvent(e);
}

namespace {

// A control that scrolls passes on the wheel turns it has no use for (the
// message pane at its top or bottom, a list at its end): they are its own
// and must not tune.
bool ScrollingControlAt(QWidget *window, QPoint pos)
{
    for (QWidget *w = window->childAt(pos); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSlider *>(w))
            return true;
    }
    return false;
}

}   // namespace

void TDE3701::wheelEvent(QWheelEvent *e)
{
    if (ScrollingControlAt(this, e->position().toPoint())) {
        e->accept();
        return;
    }
    bool handled = false;
    FormMouseWheel(e->angleDelta().y(), handled);
    if (handled)
        e->accept();
    else
        QMainWindow::wheelEvent(e);
}
