/*
 * Keeps the settable parameters as rows of one constant table, each with functions that read and
 * store its field in a Configuracao. Lookups by model or name return pointers into that table, so
 * they stay valid for the whole run and must not be freed. Values are checked with Allows before a
 * row's set is called.
 */
#include "Parameter.h"

#include "config/Baudrates.h"
#include "config/Modelos.h"

#include <algorithm>
#include <array>

namespace {

// The order of the rows is the order in which ParametersOf and NamesOf list them. Speed rows carry
// 0 and 0 as limits because Allows and AllowedText ignore the limits there. Setters that cast to 8
// bits do not check: 256 would be stored as 0.
constexpr std::array Parameters {
    Parameter { "Baudrate", Modelos::KV38T_B, "Velocidade", true, 0, 0,
                [](const Configuracao& c) { return c.Baudrate; },
                [](Configuracao& c, std::uint32_t v) { c.Baudrate = v; } },
    Parameter { "DeviceID", Modelos::KV38T_B, "DeviceID", false, 0, 4194303,
                [](const Configuracao& c) { return c.DeviceID; },
                [](Configuracao& c, std::uint32_t v) { c.DeviceID = v; } },
    Parameter { "StationAddress", Modelos::KV38T_B, "Station Address", false, 0, 127,
                [](const Configuracao& c) { return std::uint32_t { c.StationAddress }; },
                [](Configuracao& c, std::uint32_t v) { c.StationAddress = static_cast<std::uint8_t>(v); } },
    Parameter { "MaxMaster", Modelos::KV38T_B, "Máx master", false, 0, 127,
                [](const Configuracao& c) { return std::uint32_t { c.MaxMaster }; },
                [](Configuracao& c, std::uint32_t v) { c.MaxMaster = static_cast<std::uint8_t>(v); } },
    Parameter { "BaudrateModbus", Modelos::KV38T_M, "Velocidade", true, 0, 0,
                [](const Configuracao& c) { return c.BaudrateModbus; },
                [](Configuracao& c, std::uint32_t v) { c.BaudrateModbus = v; } },
    Parameter { "EnderecoModbus", Modelos::KV38T_M, "Endereço", false, 1, 254,
                [](const Configuracao& c) { return std::uint32_t { c.EnderecoModbus }; },
                [](Configuracao& c, std::uint32_t v) { c.EnderecoModbus = static_cast<std::uint8_t>(v); } },
};

// A value other than the field's default, and within every field's width:
// a block that holds the field gives it back, one that ends before the
// field gives the default.
std::uint32_t Marker(const Parameter& p)
{
    // A default of 1 gives 2; a default of 0 or 247 gives 1.
    return p.get(Configuracao {}) == 1 ? 2 : 1;
}

}

bool Parameter::Allows(std::uint64_t value) const
{
    // The width is tested before the cast: 4294976896 would otherwise wrap to 9600 and could pass
    // as a speed.
    if (speed)
        return value <= UINT32_MAX && IndiceDoBaudrate(static_cast<std::uint32_t>(value)) >= 0;
    return value >= min && value <= max;
}

std::string Parameter::AllowedText() const
{
    if (!speed)
        return std::to_string(min) + " a " + std::to_string(max);
    const auto speeds = VelocidadesOferecidas();
    std::string text;
    // The first speed gets no separator, the last gets " ou " and those between get a comma; a
    // single speed stands alone.
    for (std::size_t i = 0; i < speeds.size(); ++i)
        text += (i == 0 ? "" : i + 1 == speeds.size() ? " ou " : ", ") + std::to_string(speeds[i]);
    return text;
}

bool Parameter::StoredIn(std::size_t blockSize, std::uint8_t layout) const
{
    // The codec stores nothing past the block's end and decodes a field it
    // cannot find as its default: a marker survives the round trip only
    // where the block holds the field.
    std::vector<std::uint8_t> block(blockSize, 0);
    Configuracao marked;
    set(marked, Marker(*this));
    marked.Codificar(block, layout);
    Configuracao decoded;
    decoded.Decodificar(block, layout);
    // With a default of 1 the marker is 2: a block that holds the field decodes to 2 and gives
    // true, a shorter one decodes to 1 and gives false.
    return get(decoded) == Marker(*this);
}

// An unknown model gives an empty list, not an error.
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

std::string NamesOf(std::string_view model)
{
    std::string names;
    for (const Parameter* p : ParametersOf(model))
        names += (names.empty() ? "" : ", ") + std::string(p->name);
    return names;
}
