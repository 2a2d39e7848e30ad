#pragma once

#include "config/Parameter.h"

#include <string>
#include <string_view>

// "0 a 4194303", "9600, 19200, 38400 ou 76800".
std::string AllowedText(const Parameter& parameter);
// "DeviceID, StationAddress, MaxMaster, Baudrate".
std::string NamesOf(std::string_view model);
