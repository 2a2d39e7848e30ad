#pragma once

#include "PtyDevice.h"
#include "ToolConnection.h"

#include <vector>

// A simulated device, with the faults it is to inject, and an open
// connection to it over a real pseudo-terminal through the tool's own serial
// port, link and command set.
struct SimulatedConnection {
    sim::PtyDevice device;
    ToolConnection tool;
    ZqProtocolo& protocolo = tool.protocolo;

    explicit SimulatedConnection(sim::DeviceSettings settings = {}, const std::vector<sim::Fault>& faults = {})
        : device(std::move(settings))
        , tool(device.PortPath())
    {
        for (const auto& f : faults)
            device.Device().AddFault(f);
    }

    sim::SimulatedDevice& Device() { return device.Device(); }
};
