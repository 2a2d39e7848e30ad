#pragma once

#include <string>

// What became of a lock whose process was gone when it was looked at.
enum class StaleRemoval {
    // Removed, or gone already: the name is free.
    Gone,
    // Another program's lock, or something that is no lock, took its place
    // meanwhile, and stays there.
    Replaced,
    // It stays: it may not be moved (another user's, in the sticky lock
    // folder, or a folder that cannot be written).
    Stuck,
};

// Removes the stale lock at folder/name. Another program may be removing the
// same lock and taking the name at the same moment: so the lock is first
// moved to a name of this process's own, looked at again there, and removed
// only when it still names a process that is gone; anything else goes back
// under its name.
StaleRemoval RemoveStaleLock(const std::string& folder, const std::string& name);
