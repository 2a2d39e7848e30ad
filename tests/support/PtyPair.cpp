/*
 * Plays the device's side of a port by writing to and reading from the master end of a
 * pseudo-terminal.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// Non-blocking, so that Drain ends once nothing more is there.
PtyPair::PtyPair()
    : terminal_(O_NONBLOCK)
{
}

void PtyPair::Send(const std::vector<std::uint8_t>& bytes)
{
    // A write that fails or takes fewer bytes throws.
    if (::write(terminal_.Master(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write to pseudo-terminal");
}

std::vector<std::uint8_t> PtyPair::Drain()
{
    std::vector<std::uint8_t> all;
    std::uint8_t chunk[512];
    ssize_t n;
    // With nothing left, read returns -1 and ends the loop.
    while ((n = ::read(terminal_.Master(), chunk, sizeof chunk)) > 0)
        all.insert(all.end(), chunk, chunk + n);
    return all;
}
