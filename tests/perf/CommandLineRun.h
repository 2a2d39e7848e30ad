#pragma once

#include "support/CountingSerialDevice.h"

#include <chrono>
#include <string>
#include <vector>

namespace sim {
class PtyDevice;
}

// One run of the real kv38t against a simulated device served from this
// process, timed from the program's start to its end, with what crossed
// the line and when the first request came in.
struct CommandLineFigures {
    bool ok = false;
    // kv38t's standard error, for a run that failed.
    std::string err;
    std::chrono::duration<double> elapsed {};
    // As for the dialog's runs: bytes, closing silences and turnaround.
    std::chrono::duration<double> floor {};
    // From the program's start to its first request's arrival at the device.
    std::chrono::duration<double> toFirstRequest {};
    // Of the kv38t process alone, its start included.
    std::chrono::duration<double> cpu {};
    CountingSerialDevice::Counts counts;

    double FloorRatio() const { return elapsed / floor; }
    double CpuShare() const { return cpu / elapsed; }
};

// kv38t -p (the device's port) args.
CommandLineFigures MeasureCommandLine(const std::string& kv38t, sim::PtyDevice& device,
                                      const std::vector<std::string>& args, std::chrono::microseconds turnaround);
