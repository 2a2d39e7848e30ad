/*
 * Holds the table of identification outcomes and turns a case into the settings and faults for a
 * simulated device.
 */
#include "IdentificationCases.h"

sim::DeviceSettings IdentificationCase::Device(std::vector<std::uint8_t> block) const
{
    sim::DeviceSettings settings;
    settings.block = std::move(block);
    settings.model = model;
    settings.layoutVersion = layout;
    return settings;
}

std::vector<sim::Fault> IdentificationCase::Faults() const
{
    if (answer)
        return {};
    // The first identification request is left unanswered, which the settings from Device alone do
    // not express.
    return { { sim::FaultKind::NoAnswer, 'I', 1 } };
}

const std::vector<IdentificationCase>& IdentificationCases()
{
    // Layouts 0 and 1 are accepted, 2 and 255 refused, and a model must match in case: KV38T-b is
    // unknown.
    static const std::vector<IdentificationCase> cases {
        { "no answer", "KV38T-B", 1, false, false, "Erro identificando equipamento!" },
        { "unknown model", "KV38T-X", 1, true, false, "Equipamento desconhecido!" },
        { "model differing in case", "KV38T-b", 1, true, false, "Equipamento desconhecido!" },
        { "-M with layout 0", "KV38T-M", 0, true, true, "Lendo configurações..." },
        { "-B with layout 1", "KV38T-B", 1, true, true, "Lendo configurações..." },
        { "layout 2", "KV38T-B", 2, true, false, "Versão não suportada!" },
        { "layout 255", "KV38T-M", 255, true, false, "Versão não suportada!" },
    };
    return cases;
}
