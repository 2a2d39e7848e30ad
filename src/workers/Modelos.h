#pragma once

#include <QLatin1String>

// The model texts of the two variants this tool configures.
namespace Modelos {
inline constexpr QLatin1String KV38T_B { "KV38T-B" };
inline constexpr QLatin1String KV38T_M { "KV38T-M" };
}
