#pragma once

#include "Campo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A parameter of one variant: named as the record's field, labelled as in
// the variant's dialog, with what the dialog allows and what the tool knows
// of it beyond the dialog.
struct Parameter {
    // Which rows of a commissioning plan must give it different values:
    // none, all of them, or those of one segment (one bus).
    enum class Unique { No, InPlan, InSegment };

    // The record's field: the name in files, JSON and scripts.
    std::string_view name;
    std::string_view model;
    // The dialog's label, without its colon: the name people know the
    // parameter by, which show prints and set and plans take beside the
    // record's (both variants label their speed "Velocidade").
    std::string_view label;
    Campo field;
    // A line speed: one of the offered speeds rather than a range.
    bool speed;
    std::uint32_t min;
    std::uint32_t max;
    Unique unique;
    // It tells one device of its variant from another in an installation:
    // undo and the history know a device by it.
    bool key;
    // The history's index keeps its value before and after each write in
    // columns of their own, by which its listing chooses a device's writes.
    bool indexed;

    bool Allows(std::uint64_t value) const;
    // Whether the block holds the parameter: a block shorter than the
    // layout needs ends before some fields.
    bool StoredIn(std::size_t blockSize, std::uint8_t layout) const;
};

// The variant's parameters in the order of its dialog, top to bottom.
std::vector<const Parameter*> ParametersOf(std::string_view model);
// Null when no variant has a parameter of that name (matched exactly).
const Parameter* FindParameter(std::string_view name);
// The parameter that tells one device of the model's variant from another;
// null for a model the tool does not know.
const Parameter* KeyOf(std::string_view model);
// The one parameter the history's index keeps in columns of its own.
const Parameter& IndexedParameter();
