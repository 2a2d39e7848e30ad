#pragma once

#include "config/Parameter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a block read back differs from the block written.
struct BlockDifference {
    // The parameter of the variant whose value differs; null for bytes
    // outside the variant's parameters.
    const Parameter* parameter = nullptr;
    std::optional<std::uint32_t> written;
    std::optional<std::uint32_t> readBack;
    // Bytes outside the parameters, from first to last, the block's size
    // where one block is longer than the other.
    std::size_t first = 0;
    std::size_t last = 0;
};

// The parameters of the model's variant that differ, then the runs of other
// bytes that do.
std::vector<BlockDifference> CompareBlocks(std::string_view model, std::uint8_t layout,
                                           std::span<const std::uint8_t> written,
                                           std::span<const std::uint8_t> readBack);

// "DeviceID gravado 101, lido 7; bytes 200 a 203".
std::string DifferencesText(const std::vector<BlockDifference>& differences);
