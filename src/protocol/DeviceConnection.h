#pragma once

#include "Protocolo.h"
#include "ProtocoloLow.h"
#include "platform/serial/SerialPort.h"

#include <functional>
#include <memory>
#include <string>

// One connection to a device: the serial port, the frame link over it and
// the command set over the link, made in that order and undone in the
// reverse one, so that the port closes before it goes. Opening is the
// owner's, who decides what a port that does not open means.
class DeviceConnection {
public:
    // Makes what sits between the port and the link and passes every call
    // on to the port, e.g. to count what crosses the line.
    using LineOver = std::function<std::unique_ptr<SerialDevice>(SerialDevice& port)>;

    explicit DeviceConnection(const std::string& portName, const LineOver& lineOver = {});
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    // Raises the port's SerialPortError when it cannot be opened.
    void Open() { link_.Abrir(); }
    void Close() noexcept { link_.Fechar(); }

    SerialPort& Port() { return port_; }
    ZqProtocoloLow& Link() { return link_; }
    ZqProtocolo& Protocolo() { return protocolo_; }

private:
    SerialPort port_;
    std::unique_ptr<SerialDevice> line_;
    ZqProtocoloLow link_;
    ZqProtocolo protocolo_;
};
