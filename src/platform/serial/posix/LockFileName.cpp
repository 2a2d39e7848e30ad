/*
 * Turns a device path into its lock file's name, and takes the prefix off again; the way back
 * leaves every '_' alone, since the name does not tell which were a '/'.
 */
#include "LockFileName.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view Prefix = "LCK..";

}

std::optional<std::string> LockFileName(const std::string& portPath)
{
    const std::string path = std::filesystem::path(portPath).lexically_normal().string();
    const std::string dev = std::string(DeviceFolder) + "/";
    // Checked on the normalized path: "/dev//ttyS0" passes as "/dev/ttyS0", while "/dev/../tmp/x"
    // has become "/tmp/x" and gives nothing.
    if (!path.starts_with(dev) || path.size() == dev.size() || path.back() == '/')
        return std::nullopt;
    std::string name = path.substr(dev.size());
    std::replace(name.begin(), name.end(), '/', '_');
    return std::string(Prefix) + name;
}

std::optional<std::string> LockedPortName(std::string_view fileName)
{
    if (!fileName.starts_with(Prefix) || fileName.size() == Prefix.size())
        return std::nullopt;
    return std::string(fileName.substr(Prefix.size()));
}
