#include "Rs485Direction.h"

#include "TerminalLine.h"

#include <sys/ioctl.h>

void Rs485Direction::Configure(int fd)
{
    savedValid_ = false;
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        mode_ = DirectionMode::None;
        return;
    }
    if (TryDriverMode(fd)) {
        mode_ = DirectionMode::Driver;
        return;
    }
    mode_ = DirectionMode::RtsToggle;
    TerminalLine(fd).SetRts(false);
}

bool Rs485Direction::TryDriverMode(int fd)
{
    if (ioctl(fd, TIOCGRS485, &saved_) != 0)
        return false;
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
