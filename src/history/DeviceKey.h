#pragma once

#include "config/Parameter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What tells one device of a variant from another in an installation: the
// KV38T-B's DeviceID, the KV38T-M's EnderecoModbus.
const Parameter* KeyParameterOf(std::string_view model);
// Its value in the block; none where the block is too short to hold it.
std::optional<std::uint32_t> DeviceKeyIn(std::string_view model, std::uint8_t layout,
                                         std::span<const std::uint8_t> block);
