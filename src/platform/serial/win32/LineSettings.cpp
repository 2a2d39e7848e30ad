/*
 * Sets up an open COM port by changing the driver's current DCB and replacing its timeouts.
 * Timeouts builds the whole set for both entry points, since SetCommTimeouts takes all five values
 * at once.
 */
#include "LineSettings.h"

#include "platform/serial/SerialTimeouts.h"

namespace {

constexpr DWORD QueueSize = 1024;

template <typename Duration>
DWORD Milliseconds(Duration d)
{
    // The cast drops fractions: 1.9 ms gives 1, and a positive time under 1 ms gives 0, which for
    // the read interval switches that timeout off.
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
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // With TRUE the driver would stop all transfers after a line error until ClearCommError is
    // called.
    dcb.fAbortOnError = FALSE;
}

// Total read timeout with no per-byte part, and a read ends once bytes have
// stopped coming for the interval.
COMMTIMEOUTS Timeouts(std::chrono::milliseconds readTotal)
{
    COMMTIMEOUTS t {};
    t.ReadIntervalTimeout = Milliseconds(SerialTimeouts::ReadInterval);
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = Milliseconds(readTotal);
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
    // The DCB is read first so that fields not set here keep the driver's values; the test stops
    // at the first failure, so GetLastError belongs to that call.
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
