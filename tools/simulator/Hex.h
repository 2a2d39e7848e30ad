#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// "49 43 46 47": bytes as upper-case hex pairs separated by blanks.
std::string ToHex(const std::vector<std::uint8_t>& bytes);
// Reads hex pairs, with or without blanks between them.
std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text);

}
