/*
 * Opens a Linux terminal device for one program, moves bytes through it under deadlines and puts
 * its settings back on closing. Open gathers the lock, the descriptor, the old settings and the
 * direction mode in one OpenPort, and Close gives them back. Write and Read reach that state
 * through Opened, which raises EBADF on a closed port. The descriptor is non-blocking, so the
 * waiting is done in WaitForEvents.
 */
#include "platform/serial/SerialPort.h"

#include "DirectedWrite.h"
#include "LineSettings.h"
#include "PortLock.h"
#include "Rs485Direction.h"
#include "TerminalLine.h"
#include "WaitForEvents.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/SerialTimeouts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct SerialPort::OpenPort {
    PortLock lock;
    // Closed by Close or by Open's error path; the struct has no destructor that does it.
    int fd = -1;
    // The settings the terminal had, given back on closing.
    termios found {};
    Rs485Direction direction;

    explicit OpenPort(std::string lockFolder)
        : lock(std::move(lockFolder))
    {
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// The device node the path leads to, links resolved: the node whose lock is
// taken is the node that is opened.
std::string DeviceNode(const std::string& portName)
{
    char* node = ::realpath(portName.c_str(), nullptr);
    if (node == nullptr)
        throw SerialPortError::OpenFailed(errno);
    std::string path(node);
    std::free(node);
    return path;
}

// Takes the port for this program alone: TIOCEXCL keeps other programs from
// opening it, and the lock also refuses a second opening by root.
int TakeExclusively(int fd)
{
    if (ioctl(fd, TIOCEXCL) != 0)
        return errno;
    // Without LOCK_NB this would wait for the other holder; a held lock is reported as EBUSY
    // instead.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

}

const char* const SerialPort::DefaultPortName = "/dev/ttyS0";
// Debian's /var/lock.
const char* const SerialPort::DefaultLockFolder = "/run/lock";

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
    // On every failure below, the port's lock goes with it.
    auto port = std::make_unique<OpenPort>(lockFolder_);
    const std::string node = DeviceNode(portName_);
    if (const int error = port->lock.Take(portName_, node))
        throw SerialPortError::OpenFailed(error);
    // O_NONBLOCK keeps the opening from waiting for a carrier and makes idle transfers return
    // EAGAIN, which Read and TerminalLine::Queue count on.
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialPortError::OpenFailed(errno);

    // Each step runs only while error is 0, so one exit below closes the descriptor; found is read
    // before ApplyLineSettings changes the terminal.
    int error = isatty(fd) ? TakeExclusively(fd) : ENOTTY;
    if (error == 0 && tcgetattr(fd, &port->found) != 0)
        error = errno;
    if (error == 0)
        error = ApplyLineSettings(fd);
    if (error != 0) {
        ::close(fd);
        throw SerialPortError::OpenFailed(error);
    }
    port->fd = fd;
    port->direction.Configure(fd);
    open_ = std::move(port);
}

void SerialPort::Close() noexcept
{
    if (!IsOpen())
        return;
    const int fd = open_->fd;
    open_->direction.Restore(fd);
    // Unsent bytes are flushed before the old settings return, so that they do not go out at
    // another speed.
    tcflush(fd, TCIOFLUSH);
    tcsetattr(fd, TCSANOW, &open_->found);
    // Exclusive mode stays on the terminal while anyone else holds it open.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    // The lock goes last, once the descriptor is closed.
    open_.reset();
}

SerialPort::OpenPort& SerialPort::Opened(const char* operation) const
{
    if (!IsOpen())
        throw SerialPortError::TransferFailed(operation, EBADF);
    return *open_;
}

std::size_t SerialPort::Write(const std::uint8_t* data, std::size_t count)
{
    const OpenPort& port = Opened("write to");
    TerminalLine line(port.fd);
    return DirectedWrite(line, port.direction.Mode(), data, count);
}

std::size_t SerialPort::Read(std::uint8_t* buffer, std::size_t max)
{
    const int fd = Opened("read from").fd;
    const auto end = Clock::now() + SerialTimeouts::ReadTotal;
    std::size_t received = 0;
    Clock::time_point lastByte;
    while (received < max) {
        // The first byte may take the whole ReadTotal; after it, a gap of ReadInterval ends the
        // read, but end still caps the wait. With a total of 1000 ms and an interval of 50 ms, a
        // byte at 980 ms would give a deadline of 1000 ms, not 1030.
        const auto deadline = received == 0 ? end : std::min(end, lastByte + SerialTimeouts::ReadInterval);
        const short events = WaitForEvents(fd, POLLIN, deadline);
        if (events == 0)
            break;
        // An error or hang-up without readable bytes; bytes that came along with a hang-up are
        // read first.
        if (!(events & POLLIN))
            throw SerialPortError::TransferFailed("read from", EIO);
        const ssize_t n = ::read(fd, buffer + received, max - received);
        if (n > 0) {
            received += static_cast<std::size_t>(n);
            lastByte = Clock::now();
        } else if (n == 0) {
            throw SerialPortError::TransferFailed("read from", EIO);
        } else if (errno != EAGAIN && errno != EINTR) {
            throw SerialPortError::TransferFailed("read from", errno);
        }
    }
    return received;
}
