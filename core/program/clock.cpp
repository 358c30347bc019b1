/*
 * Provides the program clock: a steady-clock implementation behind a seam that SetClock can swap,
 * returning the previous clock.
 */
#include "core/program/clock.h"

#include <chrono>
#include <thread>

#include "core/program/seam.h"

namespace {

class TSteadyClock final : public IClock {
public:
    int64_t ElapsedMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int ms) override
    {
        // A zero or negative wait returns at once without sleeping.
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

TSteadyClock realClock;
constinit TSeam<IClock *> clockSeam(&realClock);

}   // namespace

IClock &Clock() { return *clockSeam.Get(); }

IClock *SetClock(IClock *clock) { return clockSeam.Set(clock); }
