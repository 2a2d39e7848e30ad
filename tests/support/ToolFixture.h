#pragma once

#include "PtyDevice.h"
#include "ToolWindows.h"

#include <cstdint>
#include <memory>
#include <vector>

// The whole tool in front of a simulated device. The device is started
// first, so that the port picker, which lists the ports present when the
// main window is created, can list its link when the test may make one in
// /dev.
class ToolFixture : public ToolWindows {
protected:
    // Starts the device and the windows, and picks the device's port in
    // the main window.
    void Start(std::unique_ptr<sim::PtyDevice> device);
    static std::unique_ptr<sim::PtyDevice> Device(sim::DeviceSettings settings);

    sim::SimulatedDevice& Sim() { return device->Device(); }
    std::vector<std::uint8_t> SavedBlock() { return Sim().SavedBlock(); }

    std::unique_ptr<sim::PtyDevice> device;
};

// A link in /dev for a simulated port, when the test may write there.
std::string DevLinkOrNothing();
