#pragma once
// Ending the process goes through here, so tests see the exit code instead of
// losing their process.
void RequestProcessExit(int code);
bool ProcessExitRequested();
int ProcessExitCode();
void ResetProcessExit();
