/*
 * Keeps an exit request and its code in file-local state while asking Qt's event loop to exit, so
 * callers can check or clear the request.
 */
#include "mainwindow/appexit.h"

#include <QCoreApplication>

namespace {
bool requested = false;
int exitCode = 0;
}   // namespace

void RequestProcessExit(int code)
{
    requested = true;
    exitCode = code;
    // This only makes the running event loop return with this code; it does not end the process
    // itself.
    QCoreApplication::exit(code);
}

bool ProcessExitRequested() { return requested; }
int ProcessExitCode() { return exitCode; }

void ResetProcessExit()
{
    requested = false;
    exitCode = 0;
}
