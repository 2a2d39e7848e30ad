#pragma once

#include <string_view>

// The model texts of the two variants this tool configures.
namespace Modelos {
inline constexpr std::string_view KV38T_B = "KV38T-B";
inline constexpr std::string_view KV38T_M = "KV38T-M";
}
