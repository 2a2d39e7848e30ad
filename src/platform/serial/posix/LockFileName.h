#pragma once

#include <optional>
#include <string>

// The name of a port's lock file by the UUCP convention: "LCK.." and the
// port's path after /dev/, with any further '/' as '_' ("/dev/ttyUSB0" gives
// "LCK..ttyUSB0", "/dev/pts/3" "LCK..pts_3"). Nothing for a path outside
// /dev.
std::optional<std::string> LockFileName(const std::string& portPath);
