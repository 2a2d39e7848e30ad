#include "DirectedWrite.h"

#include "platform/serial/SerialPortError.h"
#include "platform/serial/SerialTimeouts.h"

#include <cerrno>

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
        DrainOutput(line);
    } catch (...) {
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
