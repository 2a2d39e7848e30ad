/*
 * Plays a scripted device from memory: reads consume the queued bursts front to back, while the
 * buffers of written and last read bytes let a test check the traffic.
 */
#include "FakeSerialDevice.h"

#include "protocol/WireFormat.h"

#include <algorithm>

void FakeSerialDevice::BeginExchange()
{
    written_.clear();
    lastRead_.clear();
}

std::size_t FakeSerialDevice::Write(const std::uint8_t* data, std::size_t count)
{
    written_.insert(written_.end(), data, data + count);
    return count;
}

std::size_t FakeSerialDevice::Read(std::uint8_t* buffer, std::size_t max)
{
    // Cleared ahead of the timeout return, so LastRead is empty after a read that got nothing.
    lastRead_.clear();
    if (bursts_.empty())
        return 0;
    Bytes& burst = bursts_.front();
    const auto taken = static_cast<long>(std::min(max, burst.size()));
    lastRead_.assign(burst.begin(), burst.begin() + taken);
    burst.erase(burst.begin(), burst.begin() + taken);
    if (burst.empty())
        bursts_.pop_front();
    std::copy(lastRead_.begin(), lastRead_.end(), buffer);
    return lastRead_.size();
}

FakeSerialDevice::Bytes WithCrc(FakeSerialDevice::Bytes frame)
{
    WireFormat::AppendCrc(frame);
    return frame;
}
