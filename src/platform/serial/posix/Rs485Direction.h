#pragma once

#include "platform/serial/DirectionMode.h"

#include <linux/serial.h>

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
