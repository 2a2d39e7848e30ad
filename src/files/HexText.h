#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// "0a1b": two lower-case hex digits a byte, nothing between them.
std::string ToHexText(std::span<const std::uint8_t> bytes);
// Pairs of hex digits in either case and nothing else; none otherwise.
std::optional<std::vector<std::uint8_t>> FromHexText(std::string_view text);
