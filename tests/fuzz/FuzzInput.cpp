/*
 * Each read shrinks the view from the front, so the values depend on the order of calls.
 */
#include "FuzzInput.h"

#include <algorithm>

FuzzInput::FuzzInput(std::span<const std::uint8_t> data)
    : rest_(data)
{
}

std::uint8_t FuzzInput::Byte()
{
    if (rest_.empty())
        return 0;
    const std::uint8_t value = rest_.front();
    rest_ = rest_.subspan(1);
    return value;
}

std::uint16_t FuzzInput::Word()
{
    // Read in its own statement because the operands of | have no fixed evaluation order; a lone
    // last byte 0x12 gives 0x1200.
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>(high << 8 | Byte());
}

std::uint32_t FuzzInput::Integer()
{
    const std::uint32_t high = Word();
    return high << 16 | Word();
}

std::vector<std::uint8_t> FuzzInput::Bytes(std::size_t count)
{
    // With 2 bytes left and a count of 5, takes 2 and resize adds 3 zeros.
    const std::size_t taken = std::min(count, rest_.size());
    std::vector<std::uint8_t> bytes(rest_.begin(), rest_.begin() + static_cast<long>(taken));
    bytes.resize(count);
    rest_ = rest_.subspan(taken);
    return bytes;
}
