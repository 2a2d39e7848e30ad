// line-peer: the Linux side of the Win32 serial port's tests under Wine. Serves
// a pseudo-terminal and answers the cues of LineCues.h with fixed timing,
// echoing every other byte. Prints the terminal's path on its first line and
// serves until SIGTERM, SIGINT or SIGHUP.

#include "LineCues.h"
#include "PseudoTerminal.h"
#include "StopSignals.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

void Send(int master, const Bytes& bytes)
{
    if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
}

Bytes Numbered(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Plays the cue, or echoes the byte; false once the terminal is closed.
bool Answer(sim::PseudoTerminal& terminal, std::uint8_t byte)
{
    switch (byte) {
    case LineCues::SplitReply:
        Send(terminal.Master(), { 1, 2, 3 });
        std::this_thread::sleep_for(120ms);
        Send(terminal.Master(), { 4, 5 });
        return true;
    case LineCues::Burst:
        Send(terminal.Master(), Numbered(LineCues::BurstSize));
        return true;
    case LineCues::LateReply:
        std::this_thread::sleep_for(700ms);
        Send(terminal.Master(), { 0xAB, 0xCD });
        return true;
    case LineCues::HangUp:
        terminal.HangUp();
        return false;
    default:
        Send(terminal.Master(), { byte });
        return true;
    }
}

// Stop requests come in as a descriptor, so that one poll() waits for both.
int StopSignals()
{
    const sigset_t signals = sim::BlockStopSignals();
    const int fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
    return fd;
}

void Serve(sim::PseudoTerminal& terminal, int stop)
{
    for (;;) {
        pollfd fds[2] = { { stop, POLLIN, 0 }, { terminal.Master(), POLLIN, 0 } };
        const int ready = ::poll(fds, terminal.Master() >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[0].revents)
            return;
        std::uint8_t data[512];
        // The terminal's side is held open here, so the master never sees
        // the end of the line.
        const ssize_t n = ::read(terminal.Master(), data, sizeof data);
        if (n <= 0)
            throw std::runtime_error(std::string("read from the terminal: ") + std::strerror(errno));
        for (ssize_t i = 0; i < n; ++i)
            if (!Answer(terminal, data[i]))
                break;
    }
}

}

int main()
{
    try {
        const int stop = StopSignals();
        sim::PseudoTerminal terminal;
        std::cout << terminal.Path() << std::endl;
        Serve(terminal, stop);
    } catch (const std::exception& e) {
        std::cerr << "line-peer: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
