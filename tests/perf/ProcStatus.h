#pragma once

#include <string>

// A figure in KiB from a process's status file, such as "VmRSS" or "VmHWM"
// of "/proc/self/status"; 0 when it is not there.
long StatusKiB(const std::string& statusPath, const std::string& field);
