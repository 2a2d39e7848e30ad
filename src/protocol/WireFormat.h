#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How frames look on the wire, for every side of the line: the frame link,
// the command set, the simulated device and the tests.
namespace WireFormat {

// CRC-16/MODBUS over count bytes.
std::uint16_t Crc(const std::uint8_t* data, std::size_t count);
// Appends the frame's CRC, low byte first.
void AppendCrc(std::vector<std::uint8_t>& frame);
// A frame whose last two bytes are its CRC: the CRC over all of it is 0.
bool CrcChecks(const std::uint8_t* frame, std::size_t count);

// 32-bit integers travel big-endian inside frames.
void PutBigEndian(std::uint8_t* at, std::uint32_t value);
void AppendBigEndian(std::vector<std::uint8_t>& frame, std::uint32_t value);
std::uint32_t BigEndianAt(const std::uint8_t* at);

// A reply carries its request's letter in lower case.
constexpr std::uint8_t ReplyLetter(std::uint8_t request)
{
    return static_cast<std::uint8_t>(request + ('a' - 'A'));
}

}
