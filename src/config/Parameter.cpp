#include "Parameter.h"

#include "Baudrates.h"
#include "Configuracoes.h"
#include "Modelos.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array Parameters {
    Parameter { "Baudrate", Modelos::KV38T_B, "Velocidade", Campo::Baudrate, true, 0, 0 },
    Parameter { "DeviceID", Modelos::KV38T_B, "DeviceID", Campo::DeviceID, false, 0, 4194303 },
    Parameter { "StationAddress", Modelos::KV38T_B, "Station Address", Campo::StationAddress, false, 0, 127 },
    Parameter { "MaxMaster", Modelos::KV38T_B, "Máx master", Campo::MaxMaster, false, 0, 127 },
    Parameter { "BaudrateModbus", Modelos::KV38T_M, "Velocidade", Campo::BaudrateModbus, true, 0, 0 },
    Parameter { "EnderecoModbus", Modelos::KV38T_M, "Endereço", Campo::EnderecoModbus, false, 1, 254 },
};

}

bool Parameter::Allows(std::uint64_t value) const
{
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
