#pragma once

#include <string>

// A new empty file of this process's own in the lock folder, under a name
// that no serial program reads as a lock and that names the process
// ("LTMP.kv38t.1234.XXXXXX"): where a lock is written before it is linked
// into place, or where a stale one is moved before it is removed.
struct PrivateEntry {
    std::string path;
    // Open for writing, closed on exec; -1, and no file, where the folder
    // cannot be written.
    int fd = -1;

    static PrivateEntry In(const std::string& folder);
};

// Removes the private entries that a process killed between making and
// removing one left behind: those of processes that are gone.
void RemoveLeftoverEntries(const std::string& folder);
