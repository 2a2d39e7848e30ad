#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Whether a live process other than this one holds a lock in lockFolder
// whose port name leads to the character device (its device number), under
// whichever of the device's names its program used; lastPartFolders as for
// LockNamePaths. A lock folder that cannot be read tells of none.
bool LockedElsewhere(const std::string& lockFolder, dev_t device, const std::vector<std::string>& lastPartFolders);
