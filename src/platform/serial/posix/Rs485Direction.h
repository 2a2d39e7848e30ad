#pragma once

#include "platform/serial/SerialPort.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <linux/serial.h>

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

// The steps of a write on an open terminal.
class TerminalLine final : public TransmitLine {
public:
    // fd is borrowed, open and non-blocking.
    explicit TerminalLine(int fd)
        : fd_(fd)
    {
    }

    void SetRts(bool on) override;
    std::size_t Queue(const std::uint8_t* data, std::size_t count) override;
    int Drain() override;
    void Pause(std::chrono::microseconds time) override;

private:
    int fd_;
};

// Writes the bytes and waits until they have left the port. With RTS
// switched here, RTS rises before the first byte and drops one character
// time after the last has left; a write that fails drops it at once. Gives
// the count written; raises the port's error.
std::size_t DirectedWrite(TransmitLine& line, DirectionMode mode, const std::uint8_t* data, std::size_t count);

// Switches the transmitter of a two-wire RS-485 line: RTS is asserted only
// while the port transmits. Uses the driver's RS-485 mode where it has one,
// otherwise raises RTS around each write; a port without modem lines (a
// pseudo-terminal) needs nothing.
class Rs485Direction {
public:
    // Chooses the mode for a freshly opened port and leaves the transmitter
    // off. With RtsToggle, each write switches RTS (DirectedWrite).
    void Configure(int fd);
    // Gives the driver back the RS-485 settings found at Configure.
    void Restore(int fd);

    DirectionMode Mode() const noexcept { return mode_; }

private:
    bool TryDriverMode(int fd);

    DirectionMode mode_ = DirectionMode::None;
    serial_rs485 saved_ {};
    bool savedValid_ = false;
};
