#pragma once

#include "cli/device/DeviceRun.h"
#include "parameters/Assignments.h"

#include <vector>

// The assignments must suit the device's variant: else nothing is read or
// written, as for any other bad parameter. They must outlive the check.
DeviceRun::Check SuitsVariant(const std::vector<Assignment>& assignments);

// Refuses a device that is not the one read before (another model, layout
// or block size): nothing is written to it.
DeviceRun::Check SameDevice(const DeviceIdentity& read);
