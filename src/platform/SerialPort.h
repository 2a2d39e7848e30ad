#pragma once

#include "Rs485Direction.h"
#include "SerialDevice.h"

#include <string>

// A serial port on a POSIX terminal device, with the fixed line settings,
// exclusive use and RS-485 direction control. Not bound to a thread: it may
// pass from one thread to another as long as one uses it at a time.
class SerialPort final : public SerialDevice {
public:
    static constexpr const char* DefaultPortName = "/dev/ttyS0";

    explicit SerialPort(std::string portName = DefaultPortName);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& PortName() const noexcept { return portName_; }
    // Takes effect at the next Open.
    void SetPortName(std::string portName) { portName_ = std::move(portName); }
    bool IsOpen() const noexcept { return fd_ >= 0; }
    Rs485Direction::Mode DirectionMode() const noexcept { return direction_.CurrentMode(); }

    void Open() override;
    void Close() noexcept override;
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    int OpenedDescriptor(const std::string& operation) const;
    std::size_t WriteAll(int fd, const std::uint8_t* data, std::size_t count);

    std::string portName_;
    int fd_ = -1;
    Rs485Direction direction_;
};
