/*
 * Computes and checks the frames' CRC and packs their 32-bit integers. The two use opposite byte
 * orders: the CRC goes low byte first, integers high byte first.
 */
#include "WireFormat.h"

#include "CrcTables.h"

namespace WireFormat {

std::uint16_t Crc(const std::uint8_t* data, std::size_t count)
{
    std::uint8_t low = 0xFF;
    std::uint8_t high = 0xFF;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t index = low ^ data[i];
        // The new low byte needs the old high byte, so this line must come before the next.
        low = CrcTables::Low[index] ^ high;
        high = CrcTables::High[index];
    }
    return static_cast<std::uint16_t>(high << 8 | low);
}

void AppendCrc(std::vector<std::uint8_t>& frame)
{
    const std::uint16_t crc = Crc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool CrcChecks(const std::uint8_t* frame, std::size_t count)
{
    // Requiring two bytes also lets a caller subtract the CRC's length after a successful check.
    return count >= 2 && Crc(frame, count) == 0;
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value)
{
    // The shifts run 24, 16, 8, 0: 0x00012345 is stored as 00 01 23 45.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void AppendBigEndian(std::vector<std::uint8_t>& frame, std::uint32_t value)
{
    std::uint8_t bytes[4];
    PutBigEndian(bytes, value);
    frame.insert(frame.end(), bytes, bytes + 4);
}

std::uint32_t BigEndianAt(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | at[i];
    return value;
}

}
