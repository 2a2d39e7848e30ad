#pragma once

#include "PtyDevice.h"
#include "platform/SerialPort.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"

// A simulated device and an open connection to it over a real
// pseudo-terminal, through the tool's own serial port, link and command set.
struct SimulatedConnection {
    sim::PtyDevice device;
    SerialPort port;
    ZqProtocoloLow link { &port };
    ZqProtocolo protocolo { link };

    explicit SimulatedConnection(sim::DeviceSettings settings = {})
        : device(std::move(settings))
        , port(device.PortPath())
    {
        link.Abrir();
    }

    sim::SimulatedDevice& Device() { return device.Device(); }
};
