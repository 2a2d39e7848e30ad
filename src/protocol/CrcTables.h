#pragma once

#include <array>
#include <cstdint>

// The pair of byte tables of CRC-16/MODBUS (reflected polynomial A001):
// Low[i] is XORed with the current high byte to give the new low byte, High[i]
// is the new high byte, for i = current low byte XOR data byte.
namespace CrcTables {

constexpr std::uint16_t Step(std::uint16_t index)
{
    std::uint16_t crc = index;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    return crc;
}

constexpr std::array<std::uint8_t, 256> MakeTable(bool high)
{
    std::array<std::uint8_t, 256> table {};
    for (std::uint16_t i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(high ? Step(i) >> 8 : Step(i) & 0xFF);
    return table;
}

inline constexpr std::array<std::uint8_t, 256> Low = MakeTable(false);
inline constexpr std::array<std::uint8_t, 256> High = MakeTable(true);

}
