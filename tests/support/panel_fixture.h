#pragma once
// The switched-on panel on the receiver simulator, driven with real Qt events:
// mouse clicks on the keys, key presses on the window, wheel turns and mouse
// moves on the named controls.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <algorithm>

#include "tests/support/receiver_fixture.h"

class PanelFixture : public ReceiverFixture {
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        StartReceiver();
        if (HasFatalFailure())
            return;
        window->show();
        window->MSmeter->setChecked(false);   // no level polls between the test's exchanges
        window->EnableAllControls();
        RXState.TuneEnabled = true;
        RXState.TuneStep = 1000;
        window->SetActiveButtons();
        window->UpdateDisplay();
        window->MSGDblClick();
        sim->ClearLog();
    }

    void Click(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w, button, Qt::NoModifier, w->rect().center());
    }
    void Press(TJButton *key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Click(key);
    }
    void Type(const QString &text) { QTest::keyClicks(window.get(), text); }
    void TypeReturn() { QTest::keyClick(window.get(), Qt::Key_Return); }

    // One wheel notch (up for delta > 0) over a control.
    void Wheel(QWidget *w, int delta)
    {
        const QPointF pos = QPointF(w->rect().center());
        QWheelEvent e(pos, QPointF(w->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    // A wheel notch as the window system delivers it: what the control under
    // the pointer does not take goes on to its parents, up to the window.
    void UserWheel(QWidget *w, int delta)
    {
        const QPointF pos = QPointF(w->rect().center());
        QWheelEvent e(pos, QPointF(w->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);   // sendEvent would make it a synthesized one, which stays where it is sent
    }

    // The pointer moving over a control without a button held.
    void MoveOver(QWidget *w, QPoint pos)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    std::vector<std::string> Commands() const { return sim->Commands(); }

    // Commands of one kind (by prefix) that the receiver got.
    std::vector<std::string> CommandsStartingWith(const std::string &prefix) const
    {
        std::vector<std::string> r;
        for (const std::string &c : Commands())
            if (c.rfind(prefix, 0) == 0)
                r.push_back(c);
        return r;
    }
    std::string LastCommand() const
    {
        const auto c = Commands();
        return c.empty() ? std::string() : c.back();
    }
    QString ChannelShown() const { return window->GetChanString(); }
};
