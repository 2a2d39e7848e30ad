/*
 * Builds the texts about limits and parameter names from the tables themselves, so that messages
 * follow any change made there.
 */
#include "cli/parameters/ParameterText.h"

#include "config/Baudrates.h"
#include "messages/Alternatives.h"

std::string AllowedText(const Parameter& parameter)
{
    if (!parameter.speed)
        return std::to_string(parameter.min) + " a " + std::to_string(parameter.max);
    std::vector<std::string> speeds;
    for (const auto speed : VelocidadesOferecidas())
        speeds.push_back(std::to_string(speed));
    return Alternatives(speeds);
}

std::string NamesOf(std::string_view model)
{
    std::string names;
    // The separator is skipped only while the result is empty; a model without parameters gives an
    // empty string.
    for (const Parameter* p : ParametersOf(model))
        names += (names.empty() ? "" : ", ") + std::string(p->name);
    return names;
}
