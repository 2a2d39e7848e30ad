#include "OpenPort.h"

#include "DevicePath.h"
#include "DirectedWrite.h"
#include "LineSettings.h"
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
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The device node the path leads to, links resolved: the node whose lock is
// taken is the node that is opened.
std::string DeviceNode(const std::string& path)
{
    char* node = ::realpath(path.c_str(), nullptr);
    if (node == nullptr)
        throw SerialPortError::OpenFailed(errno);
    std::string resolved(node);
    std::free(node);
    return resolved;
}

// Takes the port for this program alone: TIOCEXCL keeps other programs from
// opening it, and the lock also refuses a second opening by root.
int TakeExclusively(int fd)
{
    if (ioctl(fd, TIOCEXCL) != 0)
        return errno;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

}

const char* const SerialPort::DefaultPortName = "/dev/ttyS0";
// Debian's /var/lock.
const char* const SerialPort::DefaultLockFolder = "/run/lock";

SerialPort::OpenPort::OpenPort(const SerialPort& port)
    : lock_(port.LockFolder())
    , readTotal_(port.ReadTotal())
{
    // On every failure below, the port's lock goes with this object's parts.
    const std::string path = DevicePath(port.PortName());
    const std::string node = DeviceNode(path);
    lock_.Take(path, node);
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialPortError::OpenFailed(errno);

    int error = isatty(fd) ? TakeExclusively(fd) : ENOTTY;
    if (error == 0 && tcgetattr(fd, &found_) != 0)
        error = errno;
    if (error == 0)
        error = ApplyLineSettings(fd);
    if (error != 0) {
        ::close(fd);
        throw SerialPortError::OpenFailed(error);
    }
    fd_ = fd;
    direction_.Configure(fd);
}

SerialPort::OpenPort::~OpenPort()
{
    direction_.Restore(fd_);
    tcflush(fd_, TCIOFLUSH);
    tcsetattr(fd_, TCSANOW, &found_);
    // Exclusive mode stays on the terminal while anyone else holds it open.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
}

std::size_t SerialPort::OpenPort::Write(const std::uint8_t* data, std::size_t count)
{
    TerminalLine line(fd_);
    return DirectedWrite(line, direction_.Mode(), data, count);
}

void SerialPort::OpenPort::DiscardInput()
{
    if (tcflush(fd_, TCIFLUSH) != 0)
        throw SerialPortError::TransferFailed("read from", errno);
}

std::size_t SerialPort::OpenPort::Read(std::uint8_t* buffer, std::size_t max)
{
    const auto end = Clock::now() + readTotal_;
    std::size_t received = 0;
    Clock::time_point lastByte;
    while (received < max) {
        const auto deadline = received == 0 ? end : std::min(end, lastByte + SerialTimeouts::ReadInterval);
        const short events = WaitForEvents(fd_, POLLIN, deadline);
        if (events == 0)
            break;
        if (!(events & POLLIN))
            throw SerialPortError::TransferFailed("read from", EIO);
        const ssize_t n = ::read(fd_, buffer + received, max - received);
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
