#pragma once

#include "config/Configuracoes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A parameter of one variant: named as the record's field on the command
// line, labelled as in the variant's dialog, with what the dialog allows.
struct Parameter {
    std::string_view name;
    std::string_view model;
    // The dialog's label, without its colon.
    std::string_view label;
    // A line speed: one of the offered speeds rather than a range.
    bool speed;
    std::uint32_t min;
    std::uint32_t max;
    std::uint32_t (*get)(const Configuracao&);
    // Only for a value the parameter allows.
    void (*set)(Configuracao&, std::uint32_t);

    bool Allows(std::uint64_t value) const;
    // "0 a 4194303", "9600, 19200, 38400 ou 76800".
    std::string AllowedText() const;
    // Whether the block holds the parameter: a block shorter than the
    // layout needs ends before some fields.
    bool StoredIn(std::size_t blockSize, std::uint8_t layout) const;
};

// The variant's parameters in the order of its dialog.
std::vector<const Parameter*> ParametersOf(std::string_view model);
// Null when no variant has a parameter of that name (matched exactly).
const Parameter* FindParameter(std::string_view name);
// "DeviceID, StationAddress, MaxMaster, Baudrate".
std::string NamesOf(std::string_view model);
