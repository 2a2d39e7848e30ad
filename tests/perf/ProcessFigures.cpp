#include "ProcessFigures.h"

#include "ProcStatus.h"

#include <filesystem>

namespace {

int Entries(const char* folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

}

ProcessFigures ProcessFigures::Now()
{
    ProcessFigures f;
    f.threads = Entries("/proc/self/task");
    // The iterator's own descriptor on /proc/self/fd is counted as well, the
    // same one every time.
    f.descriptors = Entries("/proc/self/fd");
    f.residentKiB = StatusKiB("/proc/self/status", "VmRSS");
    return f;
}
