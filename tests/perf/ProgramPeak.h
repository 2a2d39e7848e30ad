#pragma once

#include <chrono>
#include <string>

// Starts a program with this process's environment, lets it run for the
// given time, ends it with SIGTERM and returns its peak resident memory in
// KiB up to then (VmHWM); 0 when it could not be started. The child's
// ru_maxrss would not do: a spawned child inherits its parent's peak.
long ProgramPeakKiB(const std::string& program, std::chrono::milliseconds runFor);
