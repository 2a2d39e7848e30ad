/*
 * Serves queued replies to reads and records writes and their number, all in memory.
 */
#include "MemorySerialDevice.h"

#include "protocol/ProtocoloLow.h"

#include <algorithm>

std::size_t MemorySerialDevice::Write(const std::uint8_t* data, std::size_t count)
{
    written_.insert(written_.end(), data, data + count);
    ++writes_;
    return count;
}

std::size_t MemorySerialDevice::Read(std::uint8_t* buffer, std::size_t max)
{
    if (replies_.empty())
        return 0;
    Bytes& reply = replies_.front();
    // A reply longer than max is split: 10 bytes read with room for 4 come as 4, 4 and 2.
    const std::size_t n = std::min(max, reply.size());
    std::copy_n(reply.begin(), n, buffer);
    reply.erase(reply.begin(), reply.begin() + static_cast<long>(n));
    if (reply.empty())
        replies_.pop_front();
    return n;
}

MemorySerialDevice::Bytes WithCrc(MemorySerialDevice::Bytes frame)
{
    // Computed before the frame grows; 0x1234 is appended as 34 12.
    const std::uint16_t crc = ZqProtocoloLow::CalcularCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}
