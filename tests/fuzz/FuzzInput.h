#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Takes typed values off the front of a fuzz input. Past its end every value
// reads as zero, so any input, however short, describes a whole case.
class FuzzInput {
public:
    explicit FuzzInput(std::span<const std::uint8_t> data);

    bool Empty() const { return rest_.empty(); }
    std::uint8_t Byte();
    // Big-endian, as the fuzzer's byte comparisons see them.
    std::uint16_t Word();
    std::uint32_t Integer();
    // Exactly count bytes, zeros where the input ran out.
    std::vector<std::uint8_t> Bytes(std::size_t count);

private:
    std::span<const std::uint8_t> rest_;
};
