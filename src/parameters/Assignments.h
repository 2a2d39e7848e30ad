#pragma once

#include "config/Parameter.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An assignment the tool refuses before anything is written; the message
// names the parameter and what it allows.
class AssignmentRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parameter and the value it is to get.
struct Assignment {
    const Parameter* parameter;
    std::uint32_t value;
};

// Reads set's NAME=VALUE arguments: every name known (ParameterNames: the
// record's name or show's label) and given once, every value plain decimal
// digits within what the parameter allows. A label both variants have
// ("Velocidade") stands for the variant's parameter where one is given,
// else for that of the variant the other names are of. Raises AssignmentRefused
// naming the parameter and what it allows, or the known name nearest to an
// unknown one; nothing is clamped.
std::vector<Assignment> ParseAssignments(const std::vector<std::string>& args, std::string_view variant = {});

// Why the assignments cannot go to a device of the model (a parameter of
// the other variant); none when they can.
std::optional<std::string> MismatchWithModel(const std::vector<Assignment>& assignments, std::string_view model);

// Patches the values into the block as the dialogs do: the record decoded,
// the named fields changed, all encoded back; every other byte stays. Raises
// std::runtime_error when the block is too short to hold one of them.
void ApplyAssignments(const std::vector<Assignment>& assignments, std::vector<std::uint8_t>& block,
                      std::uint8_t layout);
