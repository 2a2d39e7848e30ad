/*
 * Tests for the prefix before adding it, so applying the function twice changes nothing.
 */
#include "DevicePath.h"

namespace {

constexpr const char* DeviceNamespace = R"(\\.\)";

}

std::string DevicePath(const std::string& portName)
{
    if (portName.starts_with(DeviceNamespace))
        return portName;
    return DeviceNamespace + portName;
}
