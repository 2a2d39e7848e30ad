#pragma once

#include "DirectionMode.h"
#include "SerialDevice.h"

#include <memory>
#include <string>

// A serial port with the fixed line settings, exclusive use and RS-485
// direction control. One header for every system; the backend (POSIX
// termios or Win32) is chosen at build time and keeps its state of an open
// port in OpenPort. Not bound to a thread: it may pass from one thread to
// another as long as one uses it at a time.
class SerialPort final : public SerialDevice {
public:
    // The system's first serial port; each backend names it.
    static const char* const DefaultPortName;
    // Linux: the folder of the lock files by which serial programs tell each
    // other that a port is in use. Windows has none: the system itself
    // refuses a port that is open.
    static const char* const DefaultLockFolder;

    explicit SerialPort(std::string portName = DefaultPortName);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& PortName() const noexcept { return portName_; }
    // Takes effect at the next Open.
    void SetPortName(std::string portName) { portName_ = std::move(portName); }
    // Takes effect at the next Open.
    void SetLockFolder(std::string folder) { lockFolder_ = std::move(folder); }
    bool IsOpen() const noexcept { return open_ != nullptr; }
    // None while the port is closed.
    DirectionMode Direction() const noexcept;

    void Open() override;
    void Close() noexcept override;
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    struct OpenPort;
    OpenPort& Opened(const char* operation) const;

    std::string portName_;
    std::string lockFolder_ = DefaultLockFolder;
    std::unique_ptr<OpenPort> open_;
};
