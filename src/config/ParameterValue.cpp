/*
 * Reads a device's block into a list of parameter values, from which one value, such as the
 * model's key, is then picked.
 */
#include "ParameterValue.h"

#include "Configuracoes.h"

std::vector<ParameterValue> DecodeParameters(std::string_view model, std::uint8_t layout,
                                             std::span<const std::uint8_t> block)
{
    Configuracao configuracao;
    configuracao.Decodificar(block, layout);
    std::vector<ParameterValue> values;
    for (const Parameter* p : ParametersOf(model)) {
        ParameterValue v { p, std::nullopt };
        // A field past the block's end keeps its default in the record, so without this check a
        // default would pass for a stored value.
        if (p->StoredIn(block.size(), layout))
            v.value = configuracao.Valor(p->field);
        values.push_back(v);
    }
    return values;
}

std::optional<std::uint32_t> ValueOf(const std::vector<ParameterValue>& values, const Parameter* parameter)
{
    for (const ParameterValue& v : values)
        if (v.parameter == parameter)
            return v.value;
    return std::nullopt;
}

std::optional<std::uint32_t> DeviceKeyIn(std::string_view model, std::uint8_t layout,
                                         std::span<const std::uint8_t> block)
{
    // For an unknown model the list is empty, so the null key finds nothing.
    return ValueOf(DecodeParameters(model, layout, block), KeyOf(model));
}
