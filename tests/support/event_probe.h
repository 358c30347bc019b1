#pragma once
// Runs a probe each time a handler under test lets pending events run, so a
// test can act in the middle of a loop that processes events between its steps.
#include <QTimer>
#include <functional>

class TEventProbe {
public:
    explicit TEventProbe(std::function<void()> probe) : fn(std::move(probe))
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { fn(); });
        timer.start();
    }

private:
    QTimer timer;
    std::function<void()> fn;
};
