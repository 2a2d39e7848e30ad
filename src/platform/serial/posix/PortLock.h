#pragma once

#include "LockFile.h"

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

// The lock files by which serial programs on this machine (UUCP convention,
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

    // Takes the lock under the picked path's name (when it lies under /dev)
    // and under the device node's it leads to, removing those a process that
    // is gone left, so that a program that looks for either name finds it.
    // Where no lock file can be written it takes none: the port's own
    // exclusive use still holds. Raises SerialPortError (in use, EBUSY),
    // holding nothing, when a live process other than this one, or
    // something that is no lock, holds one of the names, or when another
    // program's live lock under any other name leads to the same device;
    // the error names the process a lock names.
    void Take(const std::string& pickedPath, const std::string& deviceNode);
    // Removes the locks this object took that are still its own.
    void Release() noexcept;

private:
    enum class NameState {
        Free,
        // Held by this process, by one that is gone but whose lock cannot
        // be removed, or not to be looked up: no lock file can be taken
        // there, and the name refuses no one.
        Occupied,
        // Held by another program.
        Held,
    };

    struct Taken {
        std::string path;
        LockFile lock;
    };

    // Removes a stale lock under the name.
    NameState Check(const std::string& name);
    // Writes the lock under a name of its own and links it into place; false
    // when another program took the name meanwhile.
    bool Create(const std::string& name);
    // Gives up what was taken, and raises the error for a port held by the
    // process (0: none known).
    [[noreturn]] void Refuse(pid_t holder);
    // The process the lock under the name names; 0 for none.
    pid_t HolderOf(const std::string& name) const;

    std::string folder_;
    std::vector<Taken> taken_;
};
