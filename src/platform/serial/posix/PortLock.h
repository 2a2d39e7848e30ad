#pragma once

#include "LockFile.h"

#include <string>

// The lock file by which serial programs on this machine (UUCP convention,
// HDB format) tell each other that a port is in use: "LCK..ttyUSB0" in the
// lock folder, holding the owner's process number. Taken before the port is
// opened, because opening raises DTR and can disturb the device of whoever
// holds the port; given up when this object goes.
class PortLock {
public:
    explicit PortLock(std::string folder);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Checks the locks of the picked path (when it lies under /dev) and of
    // the device node it leads to, removes those a process that is gone
    // left, and takes the device node's. Returns 0, also where no lock file
    // can be written (the port's own exclusive use still holds), or EBUSY
    // when a live process other than this one, or something that is no
    // lock, holds one of the names.
    int Take(const std::string& pickedPath, const std::string& deviceNode);
    // Removes the lock, if this object took it and it is still its own.
    void Release() noexcept;

private:
    enum class NameState {
        Free,
        // Held by this process, or by one that is gone but whose lock
        // cannot be removed: no lock file can be taken, nor is one needed.
        Occupied,
        // Held by another program.
        Held,
    };

    // Removes a stale lock under the name.
    NameState Check(const std::string& name);
    // Writes the lock under a name of its own and links it into place.
    int Create(const std::string& name);

    std::string folder_;
    // The lock this object holds, or none (empty path).
    std::string path_;
    LockFile taken_;
};
