#include "platform/serial/posix/OpenPort.h"

#include "LockFile.h"
#include "Rs485Direction.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"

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

std::string DevicePath(const std::string& portName)
{
    if (portName.empty() || portName.find('/') != std::string::npos)
        return portName;
    return std::string(DeviceFolder) + "/" + portName;
}

int ApplyLineSettings(int fd)
{
    termios tio {};
    if (tcgetattr(fd, &tio) != 0)
        return errno;

    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
    // Non-blocking reads: poll() does all the timing, and a read that returns
    // 0 after poll() reported data means the line hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B19200) != 0 || cfsetospeed(&tio, B19200) != 0)
        return errno;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return errno;

    // Ports without modem lines (pseudo-terminals) refuse this; they have no DTR.
    int dtr = TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &dtr);
    return 0;
}

short WaitForEvents(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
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

PortErrorKind OpenErrorKind(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
    // A device file whose device is gone (an adapter pulled out).
    case ENODEV:
    case ENXIO:
        return PortErrorKind::NotFound;
    case EACCES:
    case EPERM:
        return PortErrorKind::NoPermission;
    // Exclusive mode (TIOCEXCL), another program's flock, or a lock file.
    case EBUSY:
        return PortErrorKind::InUse;
    default:
        return PortErrorKind::Failed;
    }
}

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
