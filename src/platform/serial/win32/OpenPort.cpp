#include "OpenPort.h"

#include "DevicePath.h"
#include "LineSettings.h"
#include "PortCommControl.h"
#include "platform/serial/SerialPortError.h"
#include "text/win32/WideText.h"

#include <algorithm>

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
    return static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
}

}

const char* const SerialPort::DefaultPortName = "COM1";

SerialPort::OpenPort::OpenPort(const SerialPort& port)
    : handle_(OpenExclusively(port.PortName()))
{
    found_.DCBlength = sizeof found_;
    DWORD error = 0;
    if (!GetCommState(handle_, &found_) || !GetCommTimeouts(handle_, &foundTimeouts_))
        error = GetLastError();
    if (error == 0)
        error = ApplyLineSettings(handle_, port.ReadTotal());
    if (error != 0) {
        CloseHandle(handle_);
        throw SerialPortError::OpenFailed(static_cast<int>(error));
    }
    PortCommControl control(handle_);
    direction_.Configure(control);
}

SerialPort::OpenPort::~OpenPort()
{
    PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    SetCommState(handle_, &found_);
    SetCommTimeouts(handle_, &foundTimeouts_);
    CloseHandle(handle_);
}

std::size_t SerialPort::OpenPort::Write(const std::uint8_t* data, std::size_t count)
{
    direction_.BeginTransmit(handle_);
    DWORD written = 0;
    if (!WriteFile(handle_, data, Chunk(count), &written, nullptr)) {
        const int error = LastError();
        direction_.Release(handle_);
        throw SerialPortError::TransferFailed("write to", error);
    }
    direction_.EndTransmit(handle_, written);
    return written;
}

void SerialPort::OpenPort::SetReadTotal(std::chrono::milliseconds total)
{
    if (const DWORD error = ApplyReadTotal(handle_, total))
        throw SerialPortError::TransferFailed("read from", static_cast<int>(error));
}

void SerialPort::OpenPort::DiscardInput()
{
    if (!PurgeComm(handle_, PURGE_RXCLEAR))
        throw SerialPortError::TransferFailed("read from", LastError());
}

std::size_t SerialPort::OpenPort::Read(std::uint8_t* buffer, std::size_t max)
{
    DWORD received = 0;
    if (!ReadFile(handle_, buffer, Chunk(max), &received, nullptr))
        throw SerialPortError::TransferFailed("read from", LastError());
    return received;
}
