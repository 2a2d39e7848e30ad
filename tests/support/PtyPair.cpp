#include "PtyPair.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath_ = ptsname(master_);
    // Keeps the terminal raw and alive while the port under test opens and closes.
    keeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio {};
    tcgetattr(keeper_, &tio);
    cfmakeraw(&tio);
    tcsetattr(keeper_, TCSANOW, &tio);
}

PtyPair::~PtyPair()
{
    HangUp();
}

void PtyPair::Send(const std::vector<std::uint8_t>& bytes)
{
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write to pseudo-terminal");
}

std::vector<std::uint8_t> PtyPair::Drain()
{
    std::vector<std::uint8_t> all;
    std::uint8_t chunk[512];
    ssize_t n;
    while ((n = ::read(master_, chunk, sizeof chunk)) > 0)
        all.insert(all.end(), chunk, chunk + n);
    return all;
}

void PtyPair::HangUp()
{
    if (keeper_ >= 0)
        ::close(keeper_);
    if (master_ >= 0)
        ::close(master_);
    keeper_ = master_ = -1;
}
