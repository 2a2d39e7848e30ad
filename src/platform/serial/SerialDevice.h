#pragma once

#include <cstddef>
#include <cstdint>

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
