#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// What lies at the name of a lock file. The lock folder is writable by
// everyone, so an entry is read without following a symbolic link, without
// waiting on a FIFO and only up to a few bytes, and anything but a regular
// file naming a process counts as foreign.
struct LockFile {
    enum class State {
        Absent,
        // A regular file whose first token is a process number.
        NamesProcess,
        // Anything else: no regular file, unreadable, or no number in it.
        Foreign,
        // The name cannot be looked up (a folder that may not be searched,
        // a name too long for it): nothing is known of a lock there.
        Unknown,
    };

    State state = State::Absent;
    pid_t pid = 0;
    dev_t device = 0;
    ino_t inode = 0;

    static LockFile At(const std::string& path);

    // Whether both are the same file naming the same process.
    bool SameAs(const LockFile& other) const;
    // Whether the process it names runs, whoever's it is.
    bool OwnerAlive() const;
};

// The process a lock's content names (HDB format: "%10d\n"): its first
// token, after any blanks, as a positive decimal number; nothing when that
// token is anything else.
std::optional<pid_t> LockOwner(std::string_view content);

// Whether the process runs, whoever's it is.
bool ProcessRuns(pid_t pid);
