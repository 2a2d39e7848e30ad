#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Reads hex pairs, with or without blanks between them.
std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text);

}
