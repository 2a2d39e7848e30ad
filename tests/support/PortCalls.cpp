#include "PortCalls.h"

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"

std::vector<std::uint8_t> ReadOnce(SerialPort& port, std::size_t max)
{
    std::vector<std::uint8_t> buffer(max);
    buffer.resize(port.Read(buffer.data(), max));
    return buffer;
}

std::string OpenError(SerialPort& port)
{
    try {
        port.Open();
    } catch (const SerialPortError& e) {
        return e.what();
    }
    return "opened";
}
