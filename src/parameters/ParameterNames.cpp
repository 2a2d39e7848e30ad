/*
 * Resolves typed names against the parameter tables of all models and builds the texts that list
 * names and permitted values. ParametersCalled does the matching, and VariantNamedBy and
 * ParameterCalled choose among its results when a label fits more than one model. The pointers
 * returned are those ParametersOf supplies.
 */
#include "parameters/ParameterNames.h"

#include "config/Baudrates.h"
#include "config/Modelos.h"
#include "messages/Alternatives.h"
#include "text/NameMatching.h"

#include <algorithm>

std::vector<const Parameter*> ParametersCalled(std::string_view name)
{
    const std::string folded = FoldedName(name);
    std::vector<const Parameter*> called;
    for (const std::string_view model : Modelos::Todos)
        for (const Parameter* p : ParametersOf(model))
            if (FoldedName(p->name) == folded || FoldedName(p->label) == folded)
                called.push_back(p);
    return called;
}

std::string_view VariantNamedBy(const std::vector<std::string>& names)
{
    // Names with two matches or none are passed over: with "Velocidade" and then "BaudrateModbus",
    // the second settles the variant.
    for (const std::string& name : names)
        if (const auto called = ParametersCalled(name); called.size() == 1)
            return called.front()->model;
    return {};
}

const Parameter* ParameterCalled(std::string_view name, std::string_view variant)
{
    const std::vector<const Parameter*> called = ParametersCalled(name);
    if (called.empty())
        return nullptr;
    const auto ofVariant = std::find_if(called.begin(), called.end(),
                                        [&](const Parameter* p) { return p->model == variant; });
    // Falling back to another variant's parameter lets MismatchWithModel explain that it belongs
    // to the other model, where null would make the name look unknown.
    return ofVariant != called.end() ? *ofVariant : called.front();
}

std::optional<std::string> NearestParameterName(std::string_view name)
{
    std::vector<std::string> known;
    for (const std::string_view model : Modelos::Todos) {
        for (const Parameter* p : ParametersOf(model)) {
            known.emplace_back(p->name);
            known.emplace_back(p->label);
        }
    }
    // Names and labels go in as the tables spell them, so the suggestion can be shown as it is.
    return NearestName(name, known);
}

std::string AllowedText(const Parameter& parameter)
{
    if (!parameter.speed)
        return std::to_string(parameter.min) + " a " + std::to_string(parameter.max);
    // Speeds are a set of separate values, so they are listed one by one and not as a range.
    std::vector<std::string> speeds;
    for (const auto speed : VelocidadesOferecidas())
        speeds.push_back(std::to_string(speed));
    return Alternatives(speeds);
}

std::string NamesOf(std::string_view model)
{
    std::string names;
    for (const Parameter* p : ParametersOf(model))
        names += (names.empty() ? "" : ", ") + std::string(p->name);
    return names;
}
