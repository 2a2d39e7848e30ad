#pragma once

#include "support/CountingSerialDevice.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <sys/resource.h>
#include <vector>

class TfrmProgresso;

// One transfer through a worker under the progress dialog, timed from the
// worker's start to the dialog's close, with what crossed the line.
struct TransferFigures {
    bool ok = false;
    std::string status;
    std::chrono::duration<double> elapsed {};
    // The least time the exchanges take: their bytes at 19200 bit/s, the
    // silence that ends a short reply, the device's turnaround.
    std::chrono::duration<double> floor {};
    // Of this whole process, every thread.
    std::chrono::duration<double> cpu {};
    CountingSerialDevice::Counts counts;
    // The block read; empty for a write.
    std::vector<std::uint8_t> block;

    // Beyond the floor, per exchange.
    double OverheadPerExchangeMs() const;
    // Of that, the time outside the port's calls: the tool's own work
    // between a reply and the next request, hand-overs included. The rest
    // is the wait in the port beyond the floor: the pseudo-terminal's and
    // the simulator's latency, and the wake-up after the closing silence.
    double OwnTimePerExchangeMs() const;
    double CpuShare() const { return cpu / elapsed; }
};

// The least time exchanges take: their bytes at 19200 bit/s, the silence
// that ends each reply shorter than the room the tool reads it into, the
// device's turnaround each.
std::chrono::duration<double> LineFloor(const CountingSerialDevice::Counts& counts,
                                        std::chrono::microseconds turnaround);
// User and system time.
std::chrono::duration<double> CpuTime(const rusage& usage);

TransferFigures MeasureRead(const std::string& portPath, std::chrono::microseconds turnaround, TfrmProgresso& dialog);
TransferFigures MeasureWrite(const std::string& portPath, std::chrono::microseconds turnaround,
                             std::span<const std::uint8_t> block, TfrmProgresso& dialog);
