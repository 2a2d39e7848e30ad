#pragma once

#include <filesystem>
#include <string>

// A symbolic link under /dev for the length of a test, as udev makes for a
// port (/dev/serial/by-id/...): the folders it needs are made too, and all
// of it is removed when this object goes. Needs root.
class DeviceLink {
public:
    // relative: the link's path below /dev, made unique to this process by
    // the caller.
    DeviceLink(const std::string& relative, const std::filesystem::path& target);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Name() const { return path_.filename().string(); }

private:
    std::filesystem::path path_;
    // The first folder made for it, removed with everything in it; empty if
    // none was needed.
    std::filesystem::path madeFolder_;
};

// A name no other test process uses at the same time: prefix, this
// process's number, and a count.
std::string UniqueName(const std::string& prefix);
