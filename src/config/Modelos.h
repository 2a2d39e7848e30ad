#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The model texts of the two variants this tool configures.
namespace Modelos {
inline constexpr std::string_view KV38T_B = "KV38T-B";
inline constexpr std::string_view KV38T_M = "KV38T-M";
inline constexpr std::array Todos { KV38T_B, KV38T_M };

// Whether the tool configures devices of this model: the text matched
// exactly, case included.
inline bool Conhecido(std::string_view modelo)
{
    return std::find(Todos.begin(), Todos.end(), modelo) != Todos.end();
}
}
