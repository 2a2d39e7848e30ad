#include "LineSettings.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>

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
