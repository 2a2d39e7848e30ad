/*
 * Opens a COM port exclusively, keeps its old settings and gives them back when the OpenPort is
 * destroyed. The constructor runs in a fixed order: open the handle, read the old state, apply the
 * line settings, then choose the direction mode. The driver enforces the timeouts, so Read and
 * Write are single blocking transfers that may give fewer bytes than asked. Write puts its
 * transfer between the direction control's BeginTransmit and EndTransmit, or Release on failure.
 */
#include "platform/serial/win32/OpenPort.h"

#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "text/win32/WideText.h"

#include <algorithm>
#include <windows.h>

namespace {

constexpr const char* DeviceNamespace = R"(\\.\)";

}

std::string DevicePath(const std::string& portName)
{
    if (portName.starts_with(DeviceNamespace))
        return portName;
    return DeviceNamespace + portName;
}

namespace {

constexpr DWORD QueueSize = 1024;

template <typename Duration>
DWORD Milliseconds(Duration d)
{
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void SetLineSettings(DCB& dcb)
{
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // RTS starts off; Configure then tries RTS_CONTROL_TOGGLE on top of this state.
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
}

// Total read timeout with no per-byte part, and a read ends once bytes have
// stopped coming for the interval.
COMMTIMEOUTS Timeouts(std::chrono::milliseconds readTotal)
{
    COMMTIMEOUTS t {};
    // The interval runs only once a first byte has come; until then the total timeout alone
    // counts.
    t.ReadIntervalTimeout = Milliseconds(SerialTimeouts::ReadInterval);
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = Milliseconds(readTotal);
    // The driver allows a write its byte count times the multiplier, plus the constant: 10 bytes
    // at 2 ms each plus 100 ms would get 120 ms.
    t.WriteTotalTimeoutMultiplier = Milliseconds(SerialTimeouts::WritePerByte);
    t.WriteTotalTimeoutConstant = Milliseconds(SerialTimeouts::WriteConstant);
    return t;
}

}

DWORD ApplyLineSettings(HANDLE port, std::chrono::milliseconds readTotal)
{
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts = Timeouts(readTotal);
    if (!SetupComm(port, QueueSize, QueueSize) || !GetCommState(port, &dcb))
        return GetLastError();
    SetLineSettings(dcb);
    if (!SetCommState(port, &dcb) || !SetCommTimeouts(port, &timeouts))
        return GetLastError();
    return 0;
}

DWORD ApplyReadTotal(HANDLE port, std::chrono::milliseconds readTotal)
{
    COMMTIMEOUTS timeouts = Timeouts(readTotal);
    return SetCommTimeouts(port, &timeouts) ? 0 : GetLastError();
}

PortErrorKind OpenErrorKind(int systemError)
{
    // Undoes the cast to int made when the error was raised.
    switch (static_cast<DWORD>(systemError)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
    // A name that no port can have: not UTF-8.
    case ERROR_NO_UNICODE_TRANSLATION:
        return PortErrorKind::NotFound;
    // A COM port opened without sharing refuses every other opening with
    // "access denied": on Windows it means another program has it open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return PortErrorKind::InUse;
    default:
        return PortErrorKind::Failed;
    }
}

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
    // Without FILE_FLAG_OVERLAPPED, transfers on this handle block and need no OVERLAPPED
    // structure.
    const HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw SerialPortError::OpenFailed(LastError());
    return handle;
}

// The transfer functions take a 32-bit count.
DWORD Chunk(std::size_t count)
{
    // A plain cast would wrap: 5,000,000,000 would become 705,032,704, where this gives
    // 4,294,967,295 and the caller sees a short count.
    return static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
}

}

const char* const SerialPort::DefaultPortName = "COM1";

SerialPort::OpenPort::OpenPort(const SerialPort& port)
    : handle_(OpenExclusively(port.PortName()))
{
    found_.DCBlength = sizeof found_;
    DWORD error = 0;
    // Read before anything is changed, as the destructor writes these back.
    if (!GetCommState(handle_, &found_) || !GetCommTimeouts(handle_, &foundTimeouts_))
        error = GetLastError();
    if (error == 0)
        error = ApplyLineSettings(handle_, port.ReadTotal());
    if (error != 0) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        CloseHandle(handle_);
        throw SerialPortError::OpenFailed(static_cast<int>(error));
    }
    PortCommControl control(handle_);
    // Comes after the line settings, which would otherwise overwrite a toggle mode chosen here.
    direction_.Configure(control);
}

SerialPort::OpenPort::~OpenPort()
{
    // Pending bytes are thrown away first, so that they are not sent under the old settings.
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
        // Taken before Release, whose own driver call may change the last error.
        const int error = LastError();
        direction_.Release(handle_);
        throw SerialPortError::TransferFailed("write to", error);
    }
    // A timeout still counts as success with fewer bytes; the direction control waits for those
    // written, not for count.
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
    // Only received bytes are dropped; output still queued is kept.
    if (!PurgeComm(handle_, PURGE_RXCLEAR))
        throw SerialPortError::TransferFailed("read from", LastError());
}

std::size_t SerialPort::OpenPort::Read(std::uint8_t* buffer, std::size_t max)
{
    DWORD received = 0;
    // Running into the timeout is no failure: received is then short or 0.
    if (!ReadFile(handle_, buffer, Chunk(max), &received, nullptr))
        throw SerialPortError::TransferFailed("read from", LastError());
    return received;
}
