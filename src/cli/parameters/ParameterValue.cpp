/*
 * Decodes a device's block once, pairs each parameter of the model with its value, and renders a
 * pair as one line for reading. A value that is not allowed is still kept and shown, with a note
 * behind it.
 */
#include "cli/parameters/ParameterValue.h"

#include "cli/parameters/ParameterText.h"
#include "config/Configuracoes.h"

std::string ParameterValue::Line() const
{
    std::string line = std::string(parameter->label) + ": ";
    if (!value)
        return line + "(fora do bloco de configuração, curto demais)";
    line += std::to_string(*value);
    if (parameter->speed)
        line += " bps";
    if (parameter->Allows(*value))
        return line;
    if (parameter->speed)
        return line + " (velocidade fora das oferecidas: " + AllowedText(*parameter) + ")";
    return line + " (fora da faixa " + AllowedText(*parameter) + ")";
}

std::vector<ParameterValue> DecodeParameters(std::string_view model, std::uint8_t layout,
                                             std::span<const std::uint8_t> block)
{
    Configuracao configuracao;
    configuracao.Decodificar(block, layout);
    std::vector<ParameterValue> values;
    for (const Parameter* p : ParametersOf(model)) {
        ParameterValue v { p, std::nullopt };
        // Asked before the value is taken, so that a field beyond the block's end stays empty and
        // is not shown as a stored number.
        if (p->StoredIn(block.size(), layout))
            v.value = configuracao.Valor(p->field);
        values.push_back(v);
    }
    return values;
}
