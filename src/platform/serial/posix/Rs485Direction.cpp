/*
 * Settles whether the serial driver or this code switches the line's direction around a write, and
 * carries the write out. Configure picks the mode once the port is open; each write then passes
 * that mode to DirectedWrite, which works through a TransmitLine, with TerminalLine making the
 * system calls. Restore hands the driver its earlier settings back and so needs the descriptor
 * still open.
 */
#include "platform/serial/posix/Rs485Direction.h"

#include "OpenPort.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

void TerminalLine::SetRts(bool on)
{
    // Both requests change only the bits given, so DTR keeps its state.
    int line = TIOCM_RTS;
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

std::size_t TerminalLine::Queue(const std::uint8_t* data, std::size_t count)
{
    // One deadline covers the whole write, but it counts only while the queue is full; once it
    // passes, the bytes queued so far are returned, so a result below count means a timeout.
    const auto deadline = std::chrono::steady_clock::now() + SerialTimeouts::WriteConstant
        + SerialTimeouts::WritePerByte * static_cast<long>(count);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd_, data + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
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
    return tcdrain(fd_) == 0 ? 0 : errno;
}

void TerminalLine::Pause(std::chrono::microseconds time)
{
    std::this_thread::sleep_for(time);
}

namespace {

// A signal cuts the wait short, not the sending: bytes may still be queued.
void DrainOutput(TransmitLine& line)
{
    int error = 0;
    do
        error = line.Drain();
    while (error == EINTR);
    if (error != 0)
        throw SerialPortError::TransferFailed("write to", error);
}

}

std::size_t DirectedWrite(TransmitLine& line, DirectionMode mode, const std::uint8_t* data, std::size_t count)
{
    const bool switchesRts = mode == DirectionMode::RtsToggle;
    if (switchesRts)
        line.SetRts(true);
    std::size_t written = 0;
    try {
        written = line.Queue(data, count);
        // Runs after a short write too: RTS may drop only when the queued bytes are out, or their
        // end would be cut off.
        DrainOutput(line);
    } catch (...) {
        // Left on after a failure, RTS would keep this side sending and block the replies.
        if (switchesRts)
            line.SetRts(false);
        throw;
    }
    if (switchesRts) {
        // A USB adapter may report its queue empty while it still sends the
        // last byte.
        line.Pause(SerialTimeouts::CharacterTime);
        line.SetRts(false);
    }
    return written;
}

void Rs485Direction::Configure(int fd)
{
    savedValid_ = false;
    int lines = 0;
    // A port without modem lines, such as a pseudo-terminal, fails here and goes without direction
    // control.
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        mode_ = DirectionMode::None;
        return;
    }
    if (TryDriverMode(fd)) {
        mode_ = DirectionMode::Driver;
        return;
    }
    mode_ = DirectionMode::RtsToggle;
    // The line starts out receiving; DirectedWrite raises RTS for the length of a write.
    TerminalLine(fd).SetRts(false);
}

bool Rs485Direction::TryDriverMode(int fd)
{
    if (ioctl(fd, TIOCGRS485, &saved_) != 0)
        return false;
    // Set before anything is changed, so that Restore also undoes settings the driver took only in
    // part, when the mode has fallen back to RtsToggle.
    savedValid_ = true;

    serial_rs485 wanted = saved_;
    wanted.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    wanted.flags &= ~static_cast<decltype(wanted.flags)>(SER_RS485_RTS_AFTER_SEND);
    wanted.delay_rts_before_send = 0;
    wanted.delay_rts_after_send = 0;
    if (ioctl(fd, TIOCSRS485, &wanted) != 0)
        return false;

    // Drivers drop flags they cannot honour instead of failing.
    serial_rs485 applied {};
    return ioctl(fd, TIOCGRS485, &applied) == 0 && (applied.flags & SER_RS485_ENABLED)
        && (applied.flags & SER_RS485_RTS_ON_SEND);
}

void Rs485Direction::Restore(int fd)
{
    if (savedValid_)
        ioctl(fd, TIOCSRS485, &saved_);
    savedValid_ = false;
    mode_ = DirectionMode::None;
}
