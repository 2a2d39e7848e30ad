#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The live process other than this one that holds a lock in lockFolder
// whose port name leads to the character device (its device number), under
// whichever of the device's names its program used, if one does;
// lastPartFolders as for LockNamePaths. A lock folder that cannot be read
// tells of none.
std::optional<pid_t> LockedElsewhere(const std::string& lockFolder, dev_t device,
                                     const std::vector<std::string>& lastPartFolders);
