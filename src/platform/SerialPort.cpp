/*
 * Drives a serial terminal through a non-blocking descriptor, with waits in ppoll bounded by
 * deadlines. Open takes the port exclusively, applies the line settings and configures the
 * direction control; Close undoes this in the order the descriptor requires. Write brackets its
 * output with the direction control's calls, and Read gathers bytes until the buffer is full or
 * the line falls silent. Running out of time yields a short count, while system errors are thrown
 * as SerialPortError.
 */
#include "SerialPort.h"

#include "LineSettings.h"
#include "SerialPortError.h"
#include "SerialTimeouts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the events on fd until the deadline; returns the events seen, 0
// on timeout.
short WaitForEvents(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // The time left is worked out anew on each round, so signals do not lengthen the wait. It
        // is held at zero because ppoll rejects a negative timeout; a passed deadline still gets
        // one look at the port.
        const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout { static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000) };
        pollfd p { fd, events, 0 };
        const int rc = ppoll(&p, 1, &timeout, nullptr);
        if (rc > 0)
            return p.revents;
        if (rc == 0)
            return 0;
        if (errno != EINTR)
            throw SerialPortError::TransferFailed("wait for", errno);
    }
}

// Takes the port for this program alone: TIOCEXCL keeps other programs from
// opening it, and the lock also refuses a second opening by root.
int TakeExclusively(int fd)
{
    if (ioctl(fd, TIOCEXCL) != 0)
        return errno;
    // LOCK_NB refuses at once instead of waiting for the holder. The result becomes EBUSY, the
    // same error an open gives on a port in exclusive mode.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

}

SerialPort::SerialPort(std::string portName)
    : portName_(std::move(portName))
{
}

SerialPort::~SerialPort()
{
    Close();
}

void SerialPort::Open()
{
    if (IsOpen())
        return;
    // O_NONBLOCK keeps open from waiting for a carrier and makes reads and writes return EAGAIN,
    // which the loops below rely on. O_NOCTTY keeps the port from becoming the controlling
    // terminal, and O_CLOEXEC keeps it out of programs started later.
    const int fd = ::open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialPortError::OpenFailed(errno);

    int error = isatty(fd) ? TakeExclusively(fd) : ENOTTY;
    if (error == 0)
        error = ApplyLineSettings(fd);
    // The error is kept in its own variable, as close may overwrite errno.
    if (error != 0) {
        ::close(fd);
        throw SerialPortError::OpenFailed(error);
    }
    direction_.Configure(fd);
    fd_ = fd;
}

void SerialPort::Close() noexcept
{
    if (!IsOpen())
        return;
    // Restoring and flushing need the descriptor, so they come before it is closed. The flush
    // drops unsent and unread bytes.
    direction_.Restore(fd_);
    tcflush(fd_, TCIOFLUSH);
    // Exclusive mode stays on the terminal while anyone else holds it open.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

int SerialPort::OpenedDescriptor(const std::string& operation) const
{
    if (!IsOpen())
        throw SerialPortError::TransferFailed(operation, EBADF);
    return fd_;
}

std::size_t SerialPort::Write(const std::uint8_t* data, std::size_t count)
{
    const int fd = OpenedDescriptor("write to");
    direction_.BeginTransmit(fd);
    std::size_t written = 0;
    try {
        written = WriteAll(fd, data, count);
    } catch (...) {
        // Each BeginTransmit is paired with an EndTransmit, also when writing throws.
        direction_.EndTransmit(fd);
        throw;
    }
    direction_.EndTransmit(fd);
    return written;
}

std::size_t SerialPort::WriteAll(int fd, const std::uint8_t* data, std::size_t count)
{
    // One deadline covers the whole write and grows with the byte count; partial progress does not
    // extend it.
    const auto deadline = Clock::now() + SerialTimeouts::WriteConstant
        + SerialTimeouts::WritePerByte * static_cast<long>(count);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd, data + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (WaitForEvents(fd, POLLOUT, deadline) == 0)
                break;
        } else if (n < 0 && errno != EINTR) {
            throw SerialPortError::TransferFailed("write to", errno);
        }
    }
    // Accepted bytes may still be queued in the driver, so they are drained before Write calls
    // EndTransmit, which could otherwise cut off the end of the message.
    if (tcdrain(fd) != 0 && errno != EINTR)
        throw SerialPortError::TransferFailed("write to", errno);
    return written;
}

std::size_t SerialPort::Read(std::uint8_t* buffer, std::size_t max)
{
    const int fd = OpenedDescriptor("read from");
    const auto end = Clock::now() + SerialTimeouts::ReadTotal;
    std::size_t received = 0;
    Clock::time_point lastByte;
    while (received < max) {
        // The first byte may take the whole ReadTotal. After that a gap of ReadInterval ends the
        // read, but never later than the total.
        const auto deadline = received == 0 ? end : std::min(end, lastByte + SerialTimeouts::ReadInterval);
        const short events = WaitForEvents(fd, POLLIN, deadline);
        if (events == 0)
            break;
        // ppoll also reports hang-ups and errors that were not asked for; without readable data
        // they mean the port failed.
        if (!(events & POLLIN))
            throw SerialPortError::TransferFailed("read from", EIO);
        const ssize_t n = ::read(fd, buffer + received, max - received);
        if (n > 0) {
            received += static_cast<std::size_t>(n);
            lastByte = Clock::now();
        } else if (n == 0) {
            // Zero bytes after a readable event is an end of file, not silence, so it is raised as
            // a failure.
            throw SerialPortError::TransferFailed("read from", EIO);
        } else if (errno != EAGAIN && errno != EINTR) {
            throw SerialPortError::TransferFailed("read from", errno);
        }
    }
    return received;
}
