#pragma once

#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"

#include <windows.h>

// A COM port opened without sharing, with the fixed line settings and the
// direction control; closing gives it back the settings it had.
class SerialPort::OpenPort {
public:
    // Raises SerialPortError when the port cannot be opened; the port stays
    // closed then.
    explicit OpenPort(const SerialPort& port);
    ~OpenPort();
    OpenPort(const OpenPort&) = delete;
    OpenPort& operator=(const OpenPort&) = delete;

    DirectionMode Direction() const noexcept { return direction_.Mode(); }
    std::size_t Write(const std::uint8_t* data, std::size_t count);
    std::size_t Read(std::uint8_t* buffer, std::size_t max);
    void SetReadTotal(std::chrono::milliseconds total);
    void DiscardInput();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    // What the port was set to before, given back on closing.
    DCB found_ {};
    COMMTIMEOUTS foundTimeouts_ {};
    Rs485Direction direction_;
};
