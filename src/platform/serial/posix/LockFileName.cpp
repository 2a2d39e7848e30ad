#include "LockFileName.h"

#include <algorithm>
#include <filesystem>

std::optional<std::string> LockFileName(const std::string& portPath)
{
    const std::string path = std::filesystem::path(portPath).lexically_normal().string();
    const std::string dev = "/dev/";
    if (!path.starts_with(dev) || path.size() == dev.size() || path.back() == '/')
        return std::nullopt;
    std::string name = path.substr(dev.size());
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}
