/*
 * Times each call to the wrapped port and adds up the bytes that passed; a write also counts as
 * one exchange.
 */
#include "CountingSerialDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

}

std::size_t CountingSerialDevice::Write(const std::uint8_t* data, std::size_t count)
{
    const auto start = Clock::now();
    const std::size_t written = port_.Write(data, count);
    counts_.inPort += Clock::now() - start;
    ++counts_.exchanges;
    counts_.bytes += written;
    return written;
}

std::size_t CountingSerialDevice::Read(std::uint8_t* buffer, std::size_t max)
{
    const auto start = Clock::now();
    const std::size_t received = port_.Read(buffer, max);
    counts_.inPort += Clock::now() - start;
    counts_.bytes += received;
    // With room for 248, a read of 100 counts; one of 0 or 248 does not.
    if (received > 0 && received < max)
        ++counts_.silences;
    return received;
}
