#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// The lock files in the system's lock folder that name the process as the
// port's holder.
std::vector<std::filesystem::path> LocksHeldBy(pid_t pid);
// The lock file of a port under /dev in the system's lock folder.
std::filesystem::path LockFileOf(const std::string& port);
// The name the system keeps for this test program's process (the first 15
// bytes of its file's name), by which kv38t names it as a port's holder.
std::string ThisProgram();
