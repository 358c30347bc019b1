#pragma once
// Puts a test double in place for the lifetime of the object and the previous
// one back after: every seam a test replaces is installed this way, through
// its Set... function (which returns the one it replaced), never set and put
// back by hand.
#include "core/program/clock.h"
#include "core/program/fileio.h"
#include "core/windows/scanpoints.h"
#include "link/link.h"
#include "mainwindow/dialogs.h"

template <typename T, T (*Install)(T)> class TScopedOverride {
public:
    explicit TScopedOverride(T replacement) : previous(Install(replacement)) {}
    ~TScopedOverride() { Install(previous); }
    // The one replaced, for a double that hands some calls on to it.
    T Previous() const { return previous; }
    TScopedOverride(const TScopedOverride &) = delete;
    TScopedOverride &operator=(const TScopedOverride &) = delete;

private:
    T previous;
};

using TClockGuard = TScopedOverride<IClock *, &SetClock>;
using TDialogsGuard = TScopedOverride<IDialogs *, &SetDialogs>;
using TPortFactoryGuard = TScopedOverride<TLink::TPortFactory, &TLink::SetSerialPortFactory>;
using TSyncGuard = TScopedOverride<TSyncFunction, &SetSyncFunction>;
using TPointMemoryGuard = TScopedOverride<TPointMemoryFunction, &SetPointMemoryFunction>;
