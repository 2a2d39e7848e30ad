#pragma once

#include "history/HistoryEntry.h"
#include "history/HistoryFileName.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kept blocks' files in a history folder: plain files, never a link,
// with the name a kept block's file has. Each is held as two independent
// 64-bit hashes of its name and its marks, 17 bytes a file, so that which of
// them the index names is found in memory that does not grow with the
// index. A file named is always marked; that another name has both its
// hashes (about one chance in 10^26 for a million files) is not guarded
// against.
class KeptFiles {
public:
    // Lists the folder. Raises FileError with the system's text.
    explicit KeptFiles(std::filesystem::path folder);

    // Adds marks (bits of the caller's) to the file of that name, if listed.
    void Mark(std::string_view name, std::uint8_t marks);

    // Calls each for every file listed, with what its name tells and its
    // marks, in a second pass over the folder, which leaves out files made
    // since the first. Raises FileError with the system's text.
    void ForEach(
        const std::function<void(const std::string& name, const NamedInFile& told, std::uint8_t marks)>& each) const;

private:
    using Key = std::array<std::uint64_t, 2>;

    // Where the name's key stands; none for a file not listed.
    std::optional<std::size_t> Find(std::string_view name) const;

    std::filesystem::path folder_;
    // Sorted; marks_ beside them.
    std::vector<Key> keys_;
    std::vector<std::uint8_t> marks_;
};

// The entry of a block kept without its line in the index: the program
// stopped before its write ended, or the write is going on.
HistoryEntry UnrecordedEntry(const std::string& name, const NamedInFile& told);
