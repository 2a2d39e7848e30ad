/*
 * Turns NAME=VALUE arguments into parameter and number pairs, and writes those into a
 * configuration block. ParseAssignments settles the variant, then has ParseOne look up, read and
 * range-check each argument, throwing at the first one refused. MismatchWithModel compares the
 * result with the model of a device, and ApplyAssignments patches the block. The pairs point at
 * parameter entries and do not own them.
 */
#include "parameters/Assignments.h"

#include "config/Baudrates.h"
#include "config/Configuracoes.h"
#include "config/Modelos.h"
#include "parameters/ParameterNames.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string KnownNames()
{
    return NamesOf(Modelos::KV38T_B) + " (KV38T-B) e " + NamesOf(Modelos::KV38T_M)
        + " (KV38T-M), ou os rótulos que show mostra";
}

std::string UnknownName(const std::string& name)
{
    const auto nearest = NearestParameterName(name);
    return "parâmetro desconhecido " + Quoted(name) + "; " + (nearest ? "você quis dizer " + *nearest + "? " : "")
        + "os parâmetros são " + KnownNames();
}

// A value the parameter allows, to show how one is written: the text's own
// digits where it is a number with thousands' points or commas ("19.200",
// "4,194,303").
std::string Example(const Parameter& parameter, std::string_view text)
{
    std::string digits;
    std::size_t group = 0;
    bool grouped = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
            // Counts the digits since the last separator: one to three may stand before the first,
            // exactly three between two.
            ++group;
        } else if ((c == '.' || c == ',') && group >= 1 && group <= 3 && (!grouped || group == 3)) {
            grouped = true;
            group = 0;
        } else {
            grouped = false;
            break;
        }
    }
    // The last group needs three digits too: "19.200" gives 19200, while "19.20" ends with a group
    // of two and gets the general example below.
    if (grouped && group == 3)
        return digits;
    return std::to_string(parameter.speed ? VelocidadesOferecidas().front() : parameter.max);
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
        // The limit is tested before multiplying, so the sum cannot wrap. From 1844674407370955161
        // a digit 5 still gives exactly UINT64_MAX, a 6 saturates, and further digits leave it
        // there.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return value;
}

std::string NameOf(const std::string& arg)
{
    // Without an equals sign find gives npos, and the whole argument is the name.
    return arg.substr(0, arg.find('='));
}

Assignment ParseOne(const std::string& arg, std::string_view variant)
{
    const std::size_t equals = arg.find('=');
    const std::string name = NameOf(arg);
    const Parameter* parameter = ParameterCalled(name, variant);
    if (!parameter)
        throw AssignmentRefused(UnknownName(name));
    const std::string allowed = " (" + AllowedText(*parameter) + ")";
    // Only a missing equals sign is caught here; "NAME=" goes on with an empty text, which Decimal
    // refuses.
    if (equals == std::string::npos)
        throw AssignmentRefused(name + " sem valor: use " + name + "=VALOR" + allowed);
    // Splits at the first equals sign, so a second one belongs to the value and is refused as a
    // non-digit.
    const std::string text = arg.substr(equals + 1);
    const auto value = Decimal(text);
    if (!value)
        throw AssignmentRefused(arg + ": o valor deve ser um número inteiro, só com dígitos, por exemplo " + name + "="
                                + Example(*parameter, text) + allowed);
    // The check sees the full 64 bits before the value is narrowed: 4294967296 is tested as such,
    // not as the 0 it would become in 32 bits.
    if (!parameter->Allows(*value))
        throw AssignmentRefused(arg + (parameter->speed ? ": velocidade não oferecida" : ": fora da faixa") + allowed);
    return { parameter, static_cast<std::uint32_t>(*value) };
}

}

std::vector<Assignment> ParseAssignments(const std::vector<std::string>& args, std::string_view variant)
{
    // The variant has to be known before the first argument is parsed, since a shared label may
    // come before the name that settles it.
    if (variant.empty()) {
        std::vector<std::string> names;
        std::transform(args.begin(), args.end(), std::back_inserter(names), NameOf);
        variant = VariantNamedBy(names);
    }
    std::vector<Assignment> assignments;
    for (const std::string& arg : args) {
        const Assignment a = ParseOne(arg, variant);
        // Compares the parameter entries and not the typed names, so a record's name and its label
        // count as the same parameter given twice.
        const bool repeated = std::any_of(assignments.begin(), assignments.end(),
                                          [&](const Assignment& b) { return b.parameter == a.parameter; });
        if (repeated)
            throw AssignmentRefused(std::string(a.parameter->name) + " foi dado mais de uma vez");
        assignments.push_back(a);
    }
    return assignments;
}

std::optional<std::string> MismatchWithModel(const std::vector<Assignment>& assignments, std::string_view model)
{
    // Reports the first parameter that does not fit; an empty list fits every model.
    for (const Assignment& a : assignments)
        if (a.parameter->model != model)
            return std::string(a.parameter->name) + " é parâmetro do " + std::string(a.parameter->model)
                + "; o equipamento é um " + std::string(model) + ", cujos parâmetros são " + NamesOf(model);
    return std::nullopt;
}

void ApplyAssignments(const std::vector<Assignment>& assignments, std::vector<std::uint8_t>& block, std::uint8_t layout)
{
    // All parameters are checked before anything is decoded or changed, so this refusal leaves the
    // block as it was.
    for (const Assignment& a : assignments)
        if (!a.parameter->StoredIn(block.size(), layout))
            throw std::runtime_error("o bloco de configuração do equipamento (" + std::to_string(block.size())
                                     + " bytes) não contém " + std::string(a.parameter->name));
    Configuracao configuracao;
    // The fields start from the block's present values, so that encoding writes back the ones no
    // assignment names.
    configuracao.Decodificar(block, layout);
    for (const Assignment& a : assignments)
        configuracao.Mudar(a.parameter->field, a.value);
    configuracao.Codificar(block, layout);
}
