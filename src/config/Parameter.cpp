/*
 * Holds the table of what can be configured on each variant and answers questions about it: which
 * parameters a model has, which one is its key, what values are allowed. The lookups hand out
 * pointers into this constant table, so they stay valid for the whole program and can be compared
 * by address.
 */
#include "Parameter.h"

#include "Baudrates.h"
#include "Configuracoes.h"
#include "Modelos.h"

#include <algorithm>
#include <array>

namespace {

using Unique = Parameter::Unique;

// The order within a model is the order ParametersOf returns. Speeds carry 0 and 0 as limits,
// which Allows does not read for them.
constexpr std::array Parameters {
    Parameter { "Baudrate", Modelos::KV38T_B, "Velocidade", Campo::Baudrate, true, 0, 0, Unique::No, false, false },
    Parameter { "DeviceID", Modelos::KV38T_B, "DeviceID", Campo::DeviceID, false, 0, 4194303, Unique::InPlan, true,
                true },
    Parameter { "StationAddress", Modelos::KV38T_B, "Station Address", Campo::StationAddress, false, 0, 127,
                Unique::InSegment, false, false },
    Parameter { "MaxMaster", Modelos::KV38T_B, "Máx master", Campo::MaxMaster, false, 0, 127, Unique::No, false,
                false },
    Parameter { "BaudrateModbus", Modelos::KV38T_M, "Velocidade", Campo::BaudrateModbus, true, 0, 0, Unique::No, false,
                false },
    Parameter { "EnderecoModbus", Modelos::KV38T_M, "Endereço", Campo::EnderecoModbus, false, 1, 254,
                Unique::InSegment, true, false },
};

constexpr bool OneKeyEach()
{
    for (const Parameter& p : Parameters) {
        int keys = 0;
        for (const Parameter& q : Parameters)
            keys += q.model == p.model && q.key;
        if (keys != 1)
            return false;
    }
    return true;
}
// Lets KeyOf find exactly one parameter for any model in the table.
static_assert(OneKeyEach(), "every variant has one key parameter");
// IndexedParameter dereferences its search result unchecked and relies on this.
static_assert(std::count_if(Parameters.begin(), Parameters.end(), [](const Parameter& p) { return p.indexed; }) == 1,
              "the history's index keeps one parameter's columns");

}

bool Parameter::Allows(std::uint64_t value) const
{
    // The size is checked before the cast, or 4294976896 (2^32 + 9600) would be cut to 9600 and
    // pass as an offered speed.
    if (speed)
        return value <= UINT32_MAX && IndiceDoBaudrate(static_cast<std::uint32_t>(value)) >= 0;
    return value >= min && value <= max;
}

bool Parameter::StoredIn(std::size_t blockSize, std::uint8_t layout) const
{
    return CamposNoBloco(blockSize, layout).Contem(field);
}

std::vector<const Parameter*> ParametersOf(std::string_view model)
{
    std::vector<const Parameter*> of;
    for (const Parameter& p : Parameters)
        if (p.model == model)
            of.push_back(&p);
    return of;
}

const Parameter* FindParameter(std::string_view name)
{
    const auto found = std::find_if(Parameters.begin(), Parameters.end(),
                                    [&](const Parameter& p) { return p.name == name; });
    return found == Parameters.end() ? nullptr : &*found;
}

const Parameter* KeyOf(std::string_view model)
{
    const auto found = std::find_if(Parameters.begin(), Parameters.end(),
                                    [&](const Parameter& p) { return p.model == model && p.key; });
    return found == Parameters.end() ? nullptr : &*found;
}

const Parameter& IndexedParameter()
{
    return *std::find_if(Parameters.begin(), Parameters.end(), [](const Parameter& p) { return p.indexed; });
}
