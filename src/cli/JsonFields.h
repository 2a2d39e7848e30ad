#pragma once

#include "ParameterValue.h"
#include "transfer/DeviceIdentity.h"

#include <nlohmann/json.hpp>

#include <vector>

// The JSON fields the results and the backup files share, in a fixed order.

// "model", "version", "layout", "size".
void AddIdentity(nlohmann::ordered_json& object, const DeviceIdentity& identity);
// {NAME: number}; null for a parameter the block is too short to hold.
nlohmann::ordered_json ParametersJson(const std::vector<ParameterValue>& values);
