/*
 * Chooses by model the one parameter that tells devices apart, and decodes the whole block to read
 * that parameter's value from it.
 */
#include "history/DeviceKey.h"

#include "config/Modelos.h"
#include "config/ParameterValue.h"

const Parameter* KeyParameterOf(std::string_view model)
{
    return FindParameter(model == Modelos::KV38T_B ? "DeviceID" : "EnderecoModbus");
}

std::optional<std::uint32_t> DeviceKeyIn(std::string_view model, std::uint8_t layout,
                                         std::span<const std::uint8_t> block)
{
    return ValueOf(DecodeParameters(model, layout, block), KeyParameterOf(model));
}
