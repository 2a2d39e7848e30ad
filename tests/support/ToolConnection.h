#pragma once

#include "CountingSerialDevice.h"
#include "platform/serial/SerialPort.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"

#include <string>

// The tool's side of one connection, open from construction to destruction
// as one press of "Conectar..." keeps it: the serial port, a count of what
// crosses it, the frame link and the command set.
struct ToolConnection {
    SerialPort port;
    CountingSerialDevice line { port };
    ZqProtocoloLow link { &line };
    ZqProtocolo protocolo { link };

    explicit ToolConnection(const std::string& portPath)
        : port(portPath)
    {
        link.Abrir();
    }
};
