#pragma once

#include "history/HistoryIndex.h"
#include "history/KeptWrite.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

// Who writes, as the index names it.
struct WriteSource {
    // "KV38T2xxConfig", "kv38t set", ...
    std::string program;
    std::string port;
};

// The history of the blocks that writes replaced, in one folder: a backup
// file per write and the index beside them. Several programs may keep and
// read it at once: every change of the index is made under a lock of its
// own file, historico.lock, and each line goes in whole.
class History {
public:
    explicit History(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    // Makes the folder and the index ready to take writes. Raises FileError
    // with the system's text when they cannot be written.
    void Prepare() const;

    // Before a write: the block as read goes into a file of its own, named
    // for people ("2026-12-15_103012_KV38T-B_DeviceID1234.json"), and the
    // index is made ready to take the write's line. Raises FileError with
    // the system's text when either cannot be written.
    KeptWrite Keep(const WriteSource& source, const DeviceIdentity& identity, std::span<const std::uint8_t> before);

    // The entries, oldest first, with a block kept without its line
    // (EntryResult::Unrecorded) among them.
    HistoryIndex::Content Entries() const;

    // What Prune did.
    struct Pruned {
        int entries = 0;
        int files = 0;
        // Files that could not be removed: named as kept without their line,
        // a later prune tries them again.
        int filesLeft = 0;
        // The system's text where the index was rewritten whole but its
        // folder could not be brought to the disk.
        std::optional<std::string> unsynced;
    };
    // Removes the entries of more than days days ago, and their files. An
    // index with lines that are no entry is left as it is (PruneRefused):
    // they would be lost.
    Pruned Prune(int days);

private:
    std::filesystem::path folder_;
};

// An index that Prune will not rewrite; the message says why.
class PruneRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
