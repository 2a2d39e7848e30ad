#pragma once

#include <optional>
#include <string>
#include <string_view>

// The folder whose paths lock files name.
inline constexpr std::string_view DeviceFolder = "/dev";

// The name of a port's lock file by the UUCP convention: "LCK.." and the
// port's path after /dev/, with any further '/' as '_' ("/dev/ttyUSB0" gives
// "LCK..ttyUSB0", "/dev/pts/3" "LCK..pts_3"). Nothing for a path outside
// /dev.
std::optional<std::string> LockFileName(const std::string& portPath);

// The port name a lock file's name carries ("ttyUSB0" for "LCK..ttyUSB0"),
// whichever way its program wrote it; nothing for a file that is no lock.
std::optional<std::string> LockedPortName(std::string_view fileName);
