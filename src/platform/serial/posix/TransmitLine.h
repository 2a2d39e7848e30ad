#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The steps of one write on a serial line, in the order the direction
// control puts them: the terminal's own operations on a real port,
// stand-ins in tests.
class TransmitLine {
public:
    virtual ~TransmitLine() = default;

    virtual void SetRts(bool on) = 0;
    // Hands the bytes to the driver within the write timeout; gives the count
    // it took. Raises the port's error when the port fails.
    virtual std::size_t Queue(const std::uint8_t* data, std::size_t count) = 0;
    // Waits until the queued bytes have left the port: 0, or the system's
    // error number.
    virtual int Drain() = 0;
    virtual void Pause(std::chrono::microseconds time) = 0;
};
