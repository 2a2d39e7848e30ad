#pragma once

#include "history/HistoryEntry.h"
#include "history/WriteEnding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

// A write the history keeps: the block it replaces is in its file from
// before the first piece; its line goes into the index when it ends.
class KeptWrite {
public:
    // unsynced: the system's error where the file was written whole but its
    // folder could not be brought to the disk; cutLineSetAside: where a
    // line cut short at the index's end was set aside in making it ready.
    KeptWrite(std::filesystem::path folder, HistoryEntry entry, std::vector<std::uint8_t> before,
              std::optional<std::error_code> unsynced, std::optional<std::filesystem::path> cutLineSetAside);

    // Adds the write's line to the index, with the block written and how the
    // write ended; once. Where the write saved nothing, the line keeps its
    // changes as planned and the DeviceID the device kept. Raises FileError
    // with the system's text.
    void Finish(std::span<const std::uint8_t> written, const WriteOutcome& outcome);

    // The file of the block as read.
    std::filesystem::path File() const { return folder_ / entry_.file; }
    // Where the file's name may not survive a crash just now: why.
    const std::optional<std::error_code>& Unsynced() const { return unsynced_; }
    // Where the last step (the keeping, then Finish) set aside a line cut
    // short at the index's end (IndexFiles::AddToIndex), for the front end
    // to tell.
    const std::optional<std::filesystem::path>& CutLineSetAside() const { return cutLineSetAside_; }

private:
    std::filesystem::path folder_;
    HistoryEntry entry_;
    std::vector<std::uint8_t> before_;
    std::optional<std::error_code> unsynced_;
    std::optional<std::filesystem::path> cutLineSetAside_;
    bool finished_ = false;
};
