#pragma once

#include "config/ParameterValue.h"
#include "transfer/TransferProgress.h"

#include <ostream>
#include <string>
#include <vector>

// What identify and show print on standard output: label lines, or one JSON
// object.
void PrintIdentity(std::ostream& out, const std::string& port, const DeviceIdentity& identity, bool json);
void PrintParameters(std::ostream& out, const std::string& port, const DeviceIdentity& identity,
                     const std::vector<ParameterValue>& values, bool json);
