#pragma once

#include "CountingSerialDevice.h"
#include "protocol/DeviceConnection.h"

#include <memory>
#include <string>

// The tool's side of one connection, open from construction to destruction
// as one press of "Conectar..." keeps it: the tool's own connection, with a
// count of what crosses the line between its serial port and its link.
struct ToolConnection {
    // Owned by the connection.
    CountingSerialDevice* line = nullptr;
    DeviceConnection connection;
    ZqProtocolo& protocolo = connection.Protocolo();

    explicit ToolConnection(const std::string& portPath)
        : connection(portPath, [this](SerialDevice& port) {
            auto counting = std::make_unique<CountingSerialDevice>(port);
            line = counting.get();
            return counting;
        })
    {
        connection.Open();
    }
};
