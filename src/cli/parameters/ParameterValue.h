#pragma once

#include "config/Parameter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A parameter as stored in a device's block.
struct ParameterValue {
    const Parameter* parameter;
    // None when the block ends before the field.
    std::optional<std::uint32_t> value;

    // "Velocidade: 38400 bps", "DeviceID: 1234": the dialog's label and the
    // value as stored, with a short note where the dialog could not show it
    // as it is (a speed it does not offer, a value outside its range).
    std::string Line() const;
};

// The parameters of the model's variant, decoded from the block.
std::vector<ParameterValue> DecodeParameters(std::string_view model, std::uint8_t layout,
                                             std::span<const std::uint8_t> block);
