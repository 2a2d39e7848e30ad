/*
 * Puts /dev/ before bare port names; empty names and paths pass through unchanged.
 */
#include "DevicePath.h"

#include "LockFileName.h"

std::string DevicePath(const std::string& portName)
{
    if (portName.empty() || portName.find('/') != std::string::npos)
        return portName;
    return std::string(DeviceFolder) + "/" + portName;
}
