#pragma once

#include "platform/serial/DirectionMode.h"

#include <chrono>
#include <cstddef>
#include <windows.h>

class CommControl;

// Switches the transmitter of a two-wire RS-485 line: RTS is asserted only
// while the port transmits. Uses the driver's RTS toggle where the driver
// takes it; otherwise raises RTS around each write; where RTS cannot be
// switched at all, the port runs without direction control.
class Rs485Direction {
public:
    // Chooses the mode for a port whose line settings are applied, and
    // leaves the transmitter off.
    void Configure(CommControl& port);
    void BeginTransmit(HANDLE port);
    // Call once the write of count bytes has returned: waits until they have
    // left the port, then releases the line.
    void EndTransmit(HANDLE port, std::size_t count) const;
    // Releases the line at once, after a write that failed.
    void Release(HANDLE port) const;

    DirectionMode Mode() const noexcept { return mode_; }

private:
    DirectionMode mode_ = DirectionMode::None;
    std::chrono::steady_clock::time_point sendStart_;
};
