#pragma once

#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"

#include <chrono>
#include <string>
#include <windows.h>

// The path a port is opened by: the device namespace prefix \\.\ before the
// plain name ("COM12" becomes \\.\COM12; the system finds COM1 to COM9
// without it, but not COM10 and above). A name that already carries the
// prefix stays as it is.
std::string DevicePath(const std::string& portName);

// Applies the fixed line settings to an open port: driver queues of 1024
// bytes each way; 19200 bit/s, 8 data bits, no parity and no parity check,
// 1 stop bit, binary; DTR asserted, RTS off (the direction control decides
// about it); no flow control; no abort on errors; and the read and write
// timeouts handed to the driver, which then ends each read by the frame
// link's rule itself, the total read timeout being readTotal. Returns 0, or
// the system's error number.
DWORD ApplyLineSettings(HANDLE port, std::chrono::milliseconds readTotal);
// The timeouts alone, with another total read timeout.
DWORD ApplyReadTotal(HANDLE port, std::chrono::milliseconds readTotal);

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
