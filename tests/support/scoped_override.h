#pragma once
// Puts a test double in place for the lifetime of the object and the previous
// one back after: the clock, the dialogs and the serial-port factory are all
// installed this way, through their Set... function (which returns the one it
// replaced).
#include "core/program/clock.h"
#include "link/link.h"
#include "mainwindow/dialogs.h"

template <typename T, T (*Install)(T)> class TScopedOverride {
public:
    explicit TScopedOverride(T replacement) : previous(Install(replacement)) {}
    ~TScopedOverride() { Install(previous); }
    TScopedOverride(const TScopedOverride &) = delete;
    TScopedOverride &operator=(const TScopedOverride &) = delete;

private:
    T previous;
};

using TClockGuard = TScopedOverride<IClock *, &SetClock>;
using TDialogsGuard = TScopedOverride<IDialogs *, &SetDialogs>;
using TPortFactoryGuard = TScopedOverride<TLink::TPortFactory, &TLink::SetSerialPortFactory>;
