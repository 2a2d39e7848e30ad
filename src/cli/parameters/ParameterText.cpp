#include "cli/parameters/ParameterText.h"

#include "config/Baudrates.h"

std::string AllowedText(const Parameter& parameter)
{
    if (!parameter.speed)
        return std::to_string(parameter.min) + " a " + std::to_string(parameter.max);
    const auto speeds = VelocidadesOferecidas();
    std::string text;
    for (std::size_t i = 0; i < speeds.size(); ++i)
        text += (i == 0 ? "" : i + 1 == speeds.size() ? " ou " : ", ") + std::to_string(speeds[i]);
    return text;
}

std::string NamesOf(std::string_view model)
{
    std::string names;
    for (const Parameter* p : ParametersOf(model))
        names += (names.empty() ? "" : ", ") + std::string(p->name);
    return names;
}
