#pragma once

#include "files/ReadOnlyFile.h"
#include "history/HistoryIndex.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A line of the index that holds no write, listed in its place among them:
// written or changed by hand, garbled, or the last one cut short.
struct DamagedLine {
    // Its first bytes at most, as the index holds them, without its line
    // end.
    static constexpr std::size_t StartSize = 200;
    std::string start;
    // The index's last line, cut short: a program stopped in the middle of
    // it, and the next write sets it aside.
    bool cutLast = false;
};

// The history's entries newest first, for a history of any size, in memory
// that does not grow with the index: a first pass over the index under its
// lock counts the entries chosen, notes where every few thousand of its
// records begin and which kept files no line names; then the index, as it
// was opened, is read again a chunk at a time from its end, without the
// lock, so that a listing held up by its reader never holds up a write.
class HistoryListing {
public:
    using Choice = std::function<bool(const HistoryEntry&)>;

    // Raises FileError with the system's text (FileIsLink for a link in
    // the index's place).
    HistoryListing(const std::filesystem::path& folder, Choice chosen);

    // The entries chosen, blocks kept without their line among them.
    std::uint64_t Count() const { return count_; }
    const HistoryIndex::Notes& Notes() const { return notes_; }

    // Calls each for every entry chosen, the newest first: the index's
    // lines from its last, in the order the writes ended, a block kept
    // without its line in its place by time. Raises FileError.
    void NewestFirst(const std::function<void(const HistoryEntry&)>& each) const;
    // The same, with every damaged line of the index handed to damaged in
    // its place (the one cut short at the end first, above every entry);
    // stops where either returns false.
    void NewestFirst(const std::function<bool(const HistoryEntry&)>& each,
                     const std::function<bool(const DamagedLine&)>& damaged) const;

private:
    Choice chosen_;
    // None where there is no index.
    std::unique_ptr<ReadOnlyFile> index_;
    // Where each chunk of records begins, and where the last one ends.
    std::vector<std::uint64_t> chunks_;
    // The kept blocks chosen that no line names, oldest first.
    std::vector<HistoryEntry> unrecorded_;
    std::optional<DamagedLine> cutLast_;
    std::uint64_t count_ = 0;
    HistoryIndex::Notes notes_;
};
