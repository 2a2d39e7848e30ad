#pragma once

#include <string>
#include <sys/types.h>

// The name the kernel keeps for a process's program (/proc/PID/comm, at most
// 15 bytes), as the process may have set it; empty where it cannot be read,
// e.g. once the process has ended.
std::string ProgramName(pid_t pid);
