#pragma once

#include "PseudoTerminal.h"
#include "SimulatedDevice.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

// A simulated device behind a pseudo-terminal: the tool opens PortPath() as
// its serial port. Serves requests on its own thread until destroyed. The
// terminal is the line, as an adapter's bus is: its own device can be
// unplugged from it and plugged back, and other devices plugged in instead.
class PtyDevice {
public:
    enum class Start { Plugged, Unplugged };

    // linkPath, when given, becomes a symbolic link to the terminal for the
    // device's lifetime.
    explicit PtyDevice(DeviceSettings settings, std::string linkPath = {}, Start start = Start::Plugged);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The link when one was asked for, else the terminal's own path.
    const std::string& PortPath() const { return portPath_; }
    const std::string& TerminalPath() const { return terminal_.Path(); }
    // The device made with the line, plugged in or not.
    SimulatedDevice& Device() { return device_; }

    // Takes the device off the line: requests are read and go unanswered, and
    // no device records them. A reply already under way still goes out. Like
    // Plug, may be called from a device's callbacks.
    void Unplug();
    // Puts device on the line in place of the one there, if any; it must
    // stay alive while it is plugged in. Plug(Device()) plugs the line's own
    // device back.
    void Plug(SimulatedDevice& device);
    // The device on the line; none when unplugged.
    SimulatedDevice* Plugged() const;

private:
    void Serve();
    Reply Answer(const Bytes& request);
    // Sends the reply; with pacing its bytes leave from start on at the line rate.
    bool Deliver(const Reply& reply, std::chrono::steady_clock::time_point start);

    SimulatedDevice device_;
    DeviceSettings settings_;
    // Recursive, so that a device's callbacks, called while it answers, can
    // plug and unplug.
    mutable std::recursive_mutex lineMutex_;
    SimulatedDevice* plugged_;
    PseudoTerminal terminal_;
    int stop_[2] = { -1, -1 };
    std::string linkPath_;
    std::string portPath_;
    std::thread thread_;
};

}
