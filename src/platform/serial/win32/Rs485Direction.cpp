#include "platform/serial/win32/Rs485Direction.h"

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"

#include <algorithm>
#include <cstdint>
#include <windows.h>

bool PortCommControl::GetState(DCB& dcb)
{
    dcb.DCBlength = sizeof dcb;
    return GetCommState(port_, &dcb) != FALSE;
}

bool PortCommControl::SetState(const DCB& dcb)
{
    DCB copy = dcb;
    return SetCommState(port_, &copy) != FALSE;
}

bool PortCommControl::SetRts(bool on)
{
    return EscapeCommFunction(port_, on ? SETRTS : CLRRTS) != FALSE;
}

namespace {

using namespace std::chrono_literals;

// Longer than one tick of the system's timer.
constexpr auto CoarseMargin = 20ms;

}

void SleepUntil(std::chrono::steady_clock::time_point moment)
{
    using Clock = std::chrono::steady_clock;
    const auto left = moment - Clock::now();
    if (left > CoarseMargin)
        Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(left - CoarseMargin).count()));
    // The rest, at most a tick, by giving up the processor until it is time.
    while (Clock::now() < moment)
        SwitchToThread();
}

namespace {

using Clock = std::chrono::steady_clock;
using SerialTimeouts::CharacterTime;

// Waits until the driver's output queue is empty, or the deadline passed.
void WaitForEmptyQueue(HANDLE port, Clock::time_point deadline)
{
    for (;;) {
        DWORD errors = 0;
        COMSTAT status {};
        if (!ClearCommError(port, &errors, &status))
            throw SerialPortError::TransferFailed("write to", static_cast<int>(GetLastError()));
        const auto now = Clock::now();
        if (status.cbOutQue == 0 || now >= deadline)
            return;
        SleepUntil(std::min(deadline, now + CharacterTime * status.cbOutQue));
    }
}

// RTS switched here, where the driver lets it be switched at all.
DirectionMode ByHand(CommControl& port)
{
    return port.SetRts(false) ? DirectionMode::RtsToggle : DirectionMode::None;
}

DirectionMode ChooseMode(CommControl& port)
{
    DCB found {};
    if (!port.GetState(found))
        return ByHand(port);
    DCB wanted = found;
    wanted.fRtsControl = RTS_CONTROL_TOGGLE;
    // Many USB adapters' drivers refuse the toggle.
    if (!port.SetState(wanted))
        return ByHand(port);
    // Some take it without a word and keep RTS as it was, or on.
    DCB applied {};
    if (port.GetState(applied) && applied.fRtsControl == RTS_CONTROL_TOGGLE)
        return DirectionMode::Driver;
    // RTS can be switched by hand only while the driver leaves it alone.
    return port.SetState(found) ? ByHand(port) : DirectionMode::None;
}

}

void Rs485Direction::Configure(CommControl& port)
{
    mode_ = ChooseMode(port);
}

void Rs485Direction::BeginTransmit(HANDLE port)
{
    if (mode_ != DirectionMode::RtsToggle)
        return;
    sendStart_ = Clock::now();
    // A port that has gone away fails the write that follows.
    PortCommControl(port).SetRts(true);
}

void Rs485Direction::EndTransmit(HANDLE port, std::size_t count) const
{
    if (mode_ != DirectionMode::RtsToggle)
        return;
    // The queue empties once the last byte is in the transmitter, and a USB
    // adapter holds bytes of its own beyond the driver's sight: RTS drops a
    // character after the queue is empty, and not before the bytes have had
    // their time on the line.
    const auto lineEnd = sendStart_ + CharacterTime * static_cast<std::int64_t>(count + 1);
    const auto deadline = sendStart_ + SerialTimeouts::WriteConstant
        + SerialTimeouts::WritePerByte * static_cast<std::int64_t>(count);
    try {
        WaitForEmptyQueue(port, deadline);
    } catch (...) {
        Release(port);
        throw;
    }
    SleepUntil(std::max(lineEnd, Clock::now() + CharacterTime));
    Release(port);
}

void Rs485Direction::Release(HANDLE port) const
{
    if (mode_ == DirectionMode::RtsToggle)
        PortCommControl(port).SetRts(false);
}
