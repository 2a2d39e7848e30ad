#pragma once

#include <string>

// The path a port is opened by: a name without a '/' is a device in /dev
// ("ttyUSB0" is /dev/ttyUSB0); any other name is a path as it stands.
std::string DevicePath(const std::string& portName);
