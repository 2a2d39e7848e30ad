#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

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

// The paths that the port name in a lock file may stand for. Serial programs
// write the port's path after /dev with each '/' as '_'
// ("serial_by-id_usb-FTDI_A1-if00"), or only its last part
// ("usb-FTDI_A1-if00", or "3" for /dev/pts/3), and a name of its own may hold
// a '_' too. So the name is followed down from deviceFolder, a '_' read as
// '/' wherever the part before it is a folder there (a real one, never a
// link, so that the path stays under deviceFolder), and as a last part it
// is looked for in the folders of the system's port links (serial/by-id,
// serial/by-path) and in the given folders. Whether a path exists is for
// the caller to see; a name that is no file name ("", ".", "..") gives none.
std::vector<std::string> LockNamePaths(const std::string& name, const std::string& deviceFolder,
                                       const std::vector<std::string>& lastPartFolders);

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
