#pragma once

#include "platform/serial/SerialPort.h"

#include <chrono>
#include <cstddef>
#include <windows.h>

// A port's settings and its RTS line, as the direction control uses them:
// the port's own on a real port, stand-ins in tests. Each gives false when
// the driver refuses.
class CommControl {
public:
    virtual ~CommControl() = default;

    virtual bool GetState(DCB& dcb) = 0;
    virtual bool SetState(const DCB& dcb) = 0;
    virtual bool SetRts(bool on) = 0;
};

// The settings and the RTS line of an open port.
class PortCommControl final : public CommControl {
public:
    // The handle is borrowed.
    explicit PortCommControl(HANDLE port)
        : port_(port)
    {
    }

    bool GetState(DCB& dcb) override;
    bool SetState(const DCB& dcb) override;
    bool SetRts(bool on) override;

private:
    HANDLE port_;
};

// Waits until the moment, to within a fraction of a millisecond: the
// system's sleep alone may wake a whole timer tick (about 16 ms) late, which
// is longer than a device takes to start its reply.
void SleepUntil(std::chrono::steady_clock::time_point moment);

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
