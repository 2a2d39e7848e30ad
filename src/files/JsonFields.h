#pragma once

#include "config/ParameterValue.h"
#include "transfer/DeviceIdentity.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The JSON the results and the backup files share: fields in a fixed order,
// and the text they are written as.

// "model", "version", "layout", "size".
void AddIdentity(nlohmann::ordered_json& object, const DeviceIdentity& identity);
// {NAME: number}; null for a parameter the block is too short to hold.
nlohmann::ordered_json ParametersJson(const std::vector<ParameterValue>& values);
// Indented, UTF-8, a line end after it; every control character in a text
// escaped, U+007F and U+0080-U+009F included.
std::string JsonText(const nlohmann::ordered_json& value);
