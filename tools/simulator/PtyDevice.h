#pragma once

#include "PseudoTerminal.h"
#include "SimulatedDevice.h"

#include <chrono>
#include <string>
#include <thread>

namespace sim {

// A simulated device behind a pseudo-terminal: the tool opens PortPath() as
// its serial port. Serves requests on its own thread until destroyed.
class PtyDevice {
public:
    // linkPath, when given, becomes a symbolic link to the terminal for the
    // device's lifetime.
    explicit PtyDevice(DeviceSettings settings, std::string linkPath = {});
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The link when one was asked for, else the terminal's own path.
    const std::string& PortPath() const { return portPath_; }
    const std::string& TerminalPath() const { return terminal_.Path(); }
    SimulatedDevice& Device() { return device_; }

private:
    void Serve();
    // Sends the reply; with pacing its bytes leave from start on at the line rate.
    bool Deliver(const Reply& reply, std::chrono::steady_clock::time_point start);

    SimulatedDevice device_;
    DeviceSettings settings_;
    PseudoTerminal terminal_;
    int stop_[2] = { -1, -1 };
    std::string linkPath_;
    std::string portPath_;
    std::thread thread_;
};

}
