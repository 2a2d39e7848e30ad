#pragma once

#include "PortLock.h"
#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"

#include <termios.h>

// A terminal device opened for this program alone, with its lock files, the
// fixed line settings and the direction control; closing gives it back the
// settings it had.
class SerialPort::OpenPort {
public:
    // Raises SerialPortError when the port cannot be opened; nothing of it
    // stays taken then.
    explicit OpenPort(const SerialPort& port);
    ~OpenPort();
    OpenPort(const OpenPort&) = delete;
    OpenPort& operator=(const OpenPort&) = delete;

    DirectionMode Direction() const noexcept { return direction_.Mode(); }
    std::size_t Write(const std::uint8_t* data, std::size_t count);
    std::size_t Read(std::uint8_t* buffer, std::size_t max);
    void SetReadTotal(std::chrono::milliseconds total) { readTotal_ = total; }
    void DiscardInput();

private:
    PortLock lock_;
    int fd_ = -1;
    std::chrono::milliseconds readTotal_;
    // The settings the terminal had, given back on closing.
    termios found_ {};
    Rs485Direction direction_;
};
