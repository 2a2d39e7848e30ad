/*
 * Opens both sides of a pseudo-terminal on construction and closes them in HangUp, which the
 * destructor shares.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace sim {

PseudoTerminal::PseudoTerminal(int masterFlags)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | masterFlags);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
        path_ = ptsname(master_);
        keeper_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    // Still -1 if any step above failed, so one test covers them all.
    if (keeper_ < 0) {
        // Copied first, since the closes in HangUp may change errno; no destructor runs after this
        // throw.
        const std::string reason = std::strerror(errno);
        HangUp();
        throw std::runtime_error("no pseudo-terminal: " + reason);
    }
    termios tio {};
    tcgetattr(keeper_, &tio);
    cfmakeraw(&tio);
    tcsetattr(keeper_, TCSANOW, &tio);
}

PseudoTerminal::~PseudoTerminal()
{
    HangUp();
}

void PseudoTerminal::HangUp()
{
    if (keeper_ >= 0)
        ::close(keeper_);
    if (master_ >= 0)
        ::close(master_);
    keeper_ = master_ = -1;
}

}
