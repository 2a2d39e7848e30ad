#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How the transmitter of a two-wire RS-485 line is switched while the port
// sends: by the driver itself, by raising RTS around each write, or not at
// all (a port without modem lines).
enum class DirectionMode { None, Driver, RtsToggle };

// Fixed timeouts of the serial port component.
namespace SerialTimeouts {
using namespace std::chrono_literals;

inline constexpr auto ReadTotal = 500ms;
inline constexpr auto ReadInterval = 30ms;
inline constexpr auto WritePerByte = 100ms;
inline constexpr auto WriteConstant = 1000ms;
// One byte on the line at 19200 bit/s (start bit, 8 data bits, stop bit),
// rounded up.
inline constexpr auto CharacterTime = std::chrono::microseconds(10'000'000 / 19200 + 1);
}

// The four operations the frame link needs from a serial port. Errors other
// than timeouts are raised as SerialPortError.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Opens the port for exclusive use with the fixed line settings; does
    // nothing when it is already open.
    virtual void Open() = 0;
    // Aborts pending transfers and releases the port; does nothing when closed.
    virtual void Close() noexcept = 0;
    // Blocks until the bytes are transmitted or the write timeout ends it;
    // returns how many were written.
    virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;
    // Blocks until max bytes arrived, 30 ms passed without a further byte
    // after at least one, or 500 ms passed in all; returns the count (0 on
    // timeout, which is no error).
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;
};

// A serial port with the fixed line settings, exclusive use and RS-485
// direction control. One class for every system: what an open port is and
// how it is used belongs to the backend chosen at build time (POSIX termios
// or Win32), which keeps it in OpenPort. Not bound to a thread: it may pass
// from one thread to another as long as one uses it at a time.
class SerialPort final : public SerialDevice {
public:
    // The system's first serial port; each backend names it.
    static const char* const DefaultPortName;
#ifndef _WIN32
    // The folder of the lock files by which serial programs tell each other
    // that a port is in use. Windows has none: the system itself refuses a
    // port that is open.
    static const char* const DefaultLockFolder;
#endif

    // A name without a folder is a device of the system's: "ttyUSB0" is
    // /dev/ttyUSB0 on Linux, "COM3" the port COM3 on Windows.
    explicit SerialPort(std::string portName = DefaultPortName);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& PortName() const noexcept
    {
        return portName_;
    }
    // Takes effect at the next Open.
    void SetPortName(std::string portName)
    {
        portName_ = std::move(portName);
    }
#ifndef _WIN32
    const std::string& LockFolder() const noexcept
    {
        return lockFolder_;
    }
    // Takes effect at the next Open.
    void SetLockFolder(std::string folder)
    {
        lockFolder_ = std::move(folder);
    }
#endif
    // How long a read waits in all for a first byte; the fixed 500 ms unless
    // set. Only the tool's own presence checks, which must not hold a line
    // for long, wait less. Takes effect at once, also on an open port.
    std::chrono::milliseconds ReadTotal() const noexcept
    {
        return readTotal_;
    }
    void SetReadTotal(std::chrono::milliseconds total);
    // Drops what has arrived and was not read, e.g. a reply that came after
    // its read had ended, so that a check of the tool's own starts clean.
    // Does nothing while the port is closed.
    void DiscardInput();
    bool IsOpen() const noexcept
    {
        return open_ != nullptr;
    }
    // None while the port is closed.
    DirectionMode Direction() const noexcept;

    void Open() override;
    void Close() noexcept override;
    // Raise SerialPortError of the not-open kind while the port is closed.
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    // The backend's open port: its constructor opens the port this object
    // names, its destructor gives the port back.
    class OpenPort;
    OpenPort& Opened(const char* operation) const;

    std::string portName_;
    std::chrono::milliseconds readTotal_ = SerialTimeouts::ReadTotal;
#ifndef _WIN32
    std::string lockFolder_ = DefaultLockFolder;
#endif
    std::unique_ptr<OpenPort> open_;
};
