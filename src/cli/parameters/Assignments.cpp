/*
 * Takes NAME=VALUE arguments to changes in a configuration block. ParseAssignments checks names
 * and values without a device and accepts the parameters of both models; MismatchWithModel then
 * compares them with the model the device reports, and ApplyAssignments puts the values into the
 * block read from it. Errors in the arguments are raised as UsageError, a block too short for a
 * parameter as a runtime_error.
 */
#include "cli/parameters/Assignments.h"

#include "cli/invocation/UsageError.h"
#include "cli/parameters/ParameterText.h"
#include "config/Configuracoes.h"
#include "config/Modelos.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string KnownNames()
{
    return NamesOf(Modelos::KV38T_B) + " (KV38T-B) e " + NamesOf(Modelos::KV38T_M) + " (KV38T-M)";
}

// Plain decimal digits, leading zeros allowed; none when the text is
// anything else. A value too large for 64 bits saturates: it is out of
// every range anyway.
std::optional<std::uint64_t> Decimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the sum never wraps: 1844674407370955161 followed by 5 is
        // exactly UINT64_MAX, followed by 6 it saturates. Once there, the value stays there for
        // the digits that remain.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return value;
}

Assignment ParseOne(const std::string& arg)
{
    const std::size_t equals = arg.find('=');
    // Without an equals sign, equals is npos and the whole argument is the name, so an unknown
    // name is reported before a missing value.
    const std::string name = arg.substr(0, equals);
    const Parameter* parameter = FindParameter(name);
    if (!parameter)
        throw UsageError("parâmetro desconhecido " + Quoted(name) + "; os parâmetros são " + KnownNames());
    const std::string allowed = " (" + AllowedText(*parameter) + ")";
    if (equals == std::string::npos)
        throw UsageError(name + " sem valor: use " + name + "=VALOR" + allowed);
    // Only the first equals sign separates: "A=1=2" leaves "1=2", which is refused as not decimal,
    // and so is the empty text after "A=".
    const auto value = Decimal(arg.substr(equals + 1));
    if (!value)
        throw UsageError(arg + ": o valor deve ser um número decimal" + allowed);
    if (!parameter->Allows(*value))
        throw UsageError(arg + (parameter->speed ? ": velocidade não oferecida" : ": fora da faixa") + allowed);
    // Allows has seen the full 64-bit value, so a number too large is refused before this
    // narrowing could turn it into a small one.
    return { parameter, static_cast<std::uint32_t>(*value) };
}

}

std::vector<Assignment> ParseAssignments(const std::vector<std::string>& args)
{
    std::vector<Assignment> assignments;
    for (const std::string& arg : args) {
        const Assignment a = ParseOne(arg);
        // Compares the parameters found, not the text typed; a repeat is refused rather than
        // letting the last value win.
        const bool repeated = std::any_of(assignments.begin(), assignments.end(),
                                          [&](const Assignment& b) { return b.parameter == a.parameter; });
        if (repeated)
            throw UsageError(std::string(a.parameter->name) + " foi dado mais de uma vez");
        assignments.push_back(a);
    }
    return assignments;
}

std::optional<std::string> MismatchWithModel(const std::vector<Assignment>& assignments, std::string_view model)
{
    // Stops at the first parameter of another model; an empty list matches any model.
    for (const Assignment& a : assignments)
        if (a.parameter->model != model)
            return std::string(a.parameter->name) + " é parâmetro do " + std::string(a.parameter->model)
                + "; o equipamento é um " + std::string(model) + ", cujos parâmetros são " + NamesOf(model);
    return std::nullopt;
}

void ApplyAssignments(const std::vector<Assignment>& assignments, std::vector<std::uint8_t>& block, std::uint8_t layout)
{
    // Every parameter is checked before anything changes, so this exception leaves the block as it
    // was.
    for (const Assignment& a : assignments)
        if (!a.parameter->StoredIn(block.size(), layout))
            throw std::runtime_error("o bloco de configuração do equipamento (" + std::to_string(block.size())
                                     + " bytes) não contém " + std::string(a.parameter->name));
    Configuracao configuracao;
    // The block is decoded first, so that fields without an assignment are encoded again with the
    // values they had.
    configuracao.Decodificar(block, layout);
    for (const Assignment& a : assignments)
        configuracao.Mudar(a.parameter->field, a.value);
    configuracao.Codificar(block, layout);
}
