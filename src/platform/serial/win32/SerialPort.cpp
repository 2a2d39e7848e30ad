/*
 * Opens a COM port for exclusive, blocking use, moves bytes through it and gives its former
 * settings back on closing. The handle, the saved settings and the direction control sit together
 * in one OpenPort, kept from a successful Open until Close. Write brackets its WriteFile with the
 * direction control, while Read goes straight to the handle; both throw when the port is not open.
 */
#include "platform/serial/SerialPort.h"

#include "DevicePath.h"
#include "LineSettings.h"
#include "PortCommControl.h"
#include "Rs485Direction.h"
#include "WideText.h"
#include "platform/serial/SerialPortError.h"

#include <algorithm>
#include <windows.h>

struct SerialPort::OpenPort {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // What the port was set to before, given back on closing.
    DCB found {};
    COMMTIMEOUTS foundTimeouts {};
    Rs485Direction direction;
};

namespace {

int LastError()
{
    return static_cast<int>(GetLastError());
}

// Exclusive use: no sharing, so the system refuses every other opening.
HANDLE OpenExclusively(const std::string& portName)
{
    const auto path = WideFromUtf8(DevicePath(portName));
    if (!path)
        throw SerialPortError::OpenFailed(ERROR_NO_UNICODE_TRANSLATION);
    const HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw SerialPortError::OpenFailed(LastError());
    return handle;
}

// The transfer functions take a 32-bit count.
DWORD Chunk(std::size_t count)
{
    // Clamped before the cast, which would otherwise keep only the low 32 bits: a count of
    // 0x100000000 would become 0. A larger transfer is cut short, and the caller learns so from
    // the returned count.
    return static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
}

}

const char* const SerialPort::DefaultPortName = "COM1";
const char* const SerialPort::DefaultLockFolder = "";

SerialPort::SerialPort(std::string portName)
    : portName_(std::move(portName))
{
}

SerialPort::~SerialPort()
{
    Close();
}

DirectionMode SerialPort::Direction() const noexcept
{
    return open_ ? open_->direction.Mode() : DirectionMode::None;
}

void SerialPort::Open()
{
    if (IsOpen())
        return;
    auto port = std::make_unique<OpenPort>();
    port->handle = OpenExclusively(portName_);
    // GetCommState needs the structure's size filled in beforehand.
    port->found.DCBlength = sizeof port->found;
    DWORD error = 0;
    if (!GetCommState(port->handle, &port->found) || !GetCommTimeouts(port->handle, &port->foundTimeouts))
        error = GetLastError();
    if (error == 0)
        error = ApplyLineSettings(port->handle);
    // The error code was taken before CloseHandle, which may overwrite the thread's last error.
    if (error != 0) {
        CloseHandle(port->handle);
        throw SerialPortError::OpenFailed(static_cast<int>(error));
    }
    PortCommControl control(port->handle);
    port->direction.Configure(control);
    // Stored last, so an Open that throws leaves the object closed.
    open_ = std::move(port);
}

void SerialPort::Close() noexcept
{
    if (!IsOpen())
        return;
    const HANDLE handle = open_->handle;
    // Drops bytes still waiting in either direction, so none of them go out under the restored
    // settings.
    PurgeComm(handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    // Both restores need the handle still open; their results are ignored, so that closing goes on
    // even if the driver refuses.
    SetCommState(handle, &open_->found);
    SetCommTimeouts(handle, &open_->foundTimeouts);
    CloseHandle(handle);
    open_.reset();
}

SerialPort::OpenPort& SerialPort::Opened(const char* operation) const
{
    if (!IsOpen())
        throw SerialPortError::TransferFailed(operation, ERROR_INVALID_HANDLE);
    return *open_;
}

std::size_t SerialPort::Write(const std::uint8_t* data, std::size_t count)
{
    OpenPort& port = Opened("write to");
    port.direction.BeginTransmit(port.handle);
    DWORD written = 0;
    if (!WriteFile(port.handle, data, Chunk(count), &written, nullptr)) {
        // Read before Release, whose own system calls could replace the error.
        const int error = LastError();
        port.direction.Release(port.handle);
        throw SerialPortError::TransferFailed("write to", error);
    }
    // Waits for the bytes the driver took, which may be fewer than the caller offered.
    port.direction.EndTransmit(port.handle, written);
    return written;
}

std::size_t SerialPort::Read(std::uint8_t* buffer, std::size_t max)
{
    const HANDLE handle = Opened("read from").handle;
    DWORD received = 0;
    if (!ReadFile(handle, buffer, Chunk(max), &received, nullptr))
        throw SerialPortError::TransferFailed("read from", LastError());
    // A read that times out still succeeds, with 0 bytes: silence is no exception here.
    return received;
}
