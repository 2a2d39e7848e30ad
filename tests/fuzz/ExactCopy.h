#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

// A heap copy of exactly the given bytes: under AddressSanitizer any access
// one byte before or past it is reported.
inline std::unique_ptr<std::uint8_t[]> ExactCopy(std::span<const std::uint8_t> bytes)
{
    auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}
