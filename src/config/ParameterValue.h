#pragma once

#include "Parameter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A parameter as stored in a device's block.
struct ParameterValue {
    const Parameter* parameter;
    // None when the block ends before the field.
    std::optional<std::uint32_t> value;
};

// The parameters of the model's variant, decoded from the block.
std::vector<ParameterValue> DecodeParameters(std::string_view model, std::uint8_t layout,
                                             std::span<const std::uint8_t> block);
// The parameter's value among them; none where it is not there or not
// stored.
std::optional<std::uint32_t> ValueOf(const std::vector<ParameterValue>& values, const Parameter* parameter);
// The value of the model's key parameter (KeyOf) in the block; none where
// the block is too short to hold it.
std::optional<std::uint32_t> DeviceKeyIn(std::string_view model, std::uint8_t layout,
                                         std::span<const std::uint8_t> block);
