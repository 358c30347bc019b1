#pragma once
// Runs a probe each time a handler under test lets pending events run, so a
// test can act in the middle of a loop that processes events between its steps.
#include <QTest>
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

// Holds an operation in one of its event pumps until what the test started
// there has come, however quick the machine: at the first pump where `inside`
// holds, `act` runs, and the pump goes on letting events run until `done`
// holds or the limit has passed. Held() false means the operation ended
// without such a pump; Done() false that `done` did not come in time.
class TEventHold {
public:
    TEventHold(std::function<bool()> inside, std::function<void()> act, std::function<bool()> done,
               int limitMs = 20000)
        : probe([this, inside = std::move(inside), act = std::move(act), done = std::move(done), limitMs] {
              if (held || !inside())
                  return;
              held = true;
              act();
              reached = QTest::qWaitFor(done, limitMs);
          })
    {
    }
    bool Held() const { return held; }
    bool Done() const { return reached; }

private:
    bool held = false, reached = false;
    TEventProbe probe;
};
