#pragma once

#include "backup/BackupFile.h"
#include "history/HistoryIndex.h"
#include "history/KeptWrite.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

// Who writes, as the index names it.
struct WriteSource {
    // "KV38T2xxConfig", "kv38t set", ...
    std::string program;
    std::string port;
};

// The history of the blocks that writes replaced, in one folder: a backup
// file per write and the index beside them. Several programs may keep and
// read it at once: every change of the index is made under a lock of its
// own file, historico.lock, and each line goes in whole. The index and the
// kept files are never opened through a link (FileIsLink says why).
class History {
public:
    explicit History(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    // Makes the folder and the index ready to take writes, a line cut short
    // at its end set aside (IndexFiles::AddToIndex); returns where that
    // went, where there was one. Raises FileError with the system's text
    // when they cannot be written.
    std::optional<std::filesystem::path> Prepare() const;

    // Whether a write could be kept now, without keeping one: the folder is
    // there (made where it is missing), a file can be made in it, and the
    // index, where there is one, can be had for a line (on Windows a
    // spreadsheet that holds it open keeps it: FileInUse). Makes and
    // removes a file of its own, and the lock; raises FileError with the
    // system's text where a write could not be kept.
    void CheckWritable() const;

    // Before a write: the block as read goes into a file of its own, named
    // for people ("2026-12-15_103012_KV38T-B_DeviceID1234.json"), and the
    // index is made ready to take the write's line. Raises FileError with
    // the system's text when either cannot be written.
    KeptWrite Keep(const WriteSource& source, const DeviceIdentity& identity, std::span<const std::uint8_t> before);

    // Every entry, oldest first, with a block kept without its line
    // (WriteEnding::Unfinished) among them: held whole in memory, for undo,
    // which looks back from the newest. HistoryListing lists a history of
    // any size.
    HistoryIndex::Content Entries() const;

    // The block an entry's write replaced, from its file in the folder.
    // Raises BackupRefused naming what is wrong: an index that names no
    // file in the folder, a link, a file gone or damaged.
    Backup KeptBlock(const HistoryEntry& entry) const;

    // What Prune did.
    struct Pruned {
        // Lines removed from the index, and kept files that had none.
        int entries = 0;
        int files = 0;
        // Files that could not be removed: named as kept without their line,
        // a later prune tries them again.
        int filesLeft = 0;
        // Lines removed whose arquivo named no file in the folder: that is
        // left alone.
        int refusedFiles = 0;
        // The system's text where the index was rewritten whole but its
        // folder could not be brought to the disk.
        std::optional<std::error_code> unsynced;
        // Where a line cut short at the index's end was set aside.
        std::optional<std::filesystem::path> cutLineSetAside;
    };
    // Removes the entries of more than days days ago, and the kept files
    // older than that which no remaining line names; the index is read and
    // written anew a line at a time, in memory that does not grow with it.
    // An index with lines that are no entry is left as it is (PruneRefused):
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
