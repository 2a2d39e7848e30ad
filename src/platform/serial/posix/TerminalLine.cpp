/*
 * Carries out the steps of a write on a non-blocking terminal: Queue goes on after short and
 * interrupted writes until all bytes are taken or its deadline passes, while the other methods are
 * single calls.
 */
#include "TerminalLine.h"

#include "WaitForEvents.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/SerialTimeouts.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

void TerminalLine::SetRts(bool on)
{
    int line = TIOCM_RTS;
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

std::size_t TerminalLine::Queue(const std::uint8_t* data, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + SerialTimeouts::WriteConstant
        + SerialTimeouts::WritePerByte * static_cast<long>(count);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd_, data + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The deadline covers the whole write and is looked at only when the driver is full;
            // running out gives a short count, not an error.
            if (WaitForEvents(fd_, POLLOUT, deadline) == 0)
                break;
        } else if (n < 0 && errno != EINTR) {
            throw SerialPortError::TransferFailed("write to", errno);
        }
    }
    return written;
}

int TerminalLine::Drain()
{
    // The error is returned, not raised, which leaves the caller free to drop RTS first.
    return tcdrain(fd_) == 0 ? 0 : errno;
}

void TerminalLine::Pause(std::chrono::microseconds time)
{
    std::this_thread::sleep_for(time);
}
