#pragma once

#include "PortLock.h"
#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"

#include <chrono>
#include <string>
#include <termios.h>

// The path a port is opened by: a name without a '/' is a device in /dev
// ("ttyUSB0" is /dev/ttyUSB0); any other name is a path as it stands.
std::string DevicePath(const std::string& portName);

// Applies the fixed line settings to an open terminal: 19200 bit/s, 8 data
// bits, no parity, 1 stop bit, raw bytes, no flow control, DTR asserted.
// Returns 0, or the system's error number.
int ApplyLineSettings(int fd);

// Waits for the poll events on fd until the deadline, carrying on after a
// signal; returns the events seen, 0 on timeout. Raises the port's error
// when the wait itself fails.
short WaitForEvents(int fd, short events, std::chrono::steady_clock::time_point deadline);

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
