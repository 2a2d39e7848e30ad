#pragma once

#include "config/Parameter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names people give parameters in set, restore and plans, and the
// texts that tell them what a parameter takes. A name is the record's
// ("StationAddress") or the label that show prints ("Station Address"),
// both from the table of parameters, compared without regard to case,
// accents or blanks (FoldedName).

// The parameters the name stands for, one per variant at most, in the
// order of the variants: two where both variants have the label
// ("Velocidade": Baudrate and BaudrateModbus), none for an unknown name.
std::vector<const Parameter*> ParametersCalled(std::string_view name);

// The variant that names given together stand for: that of the first of
// them that only one variant has; empty where none does.
std::string_view VariantNamedBy(const std::vector<std::string>& names);

// The parameter the name stands for in the variant, where it stands for
// one in each (a label); else the one it stands for, of whatever variant;
// null for an unknown name. An empty variant takes the first variant's.
const Parameter* ParameterCalled(std::string_view name, std::string_view variant);

// The known name (a record's name or a label) nearest to an unknown one,
// as a suggestion: "StationAddress" for "StationAdress".
std::optional<std::string> NearestParameterName(std::string_view name);

// "0 a 4194303", "9600, 19200, 38400 ou 76800".
std::string AllowedText(const Parameter& parameter);
// "DeviceID, StationAddress, MaxMaster, Baudrate".
std::string NamesOf(std::string_view model);
