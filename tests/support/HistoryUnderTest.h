#pragma once

#include "TempFolder.h"
#include "history/HistoryEntry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A history folder of the test's own, named by KV38T_HISTORY while the
// object lives, for the programs and windows the test runs.
class HistoryUnderTest {
public:
    HistoryUnderTest();
    // Names this folder, which need not be one that can be made.
    explicit HistoryUnderTest(std::filesystem::path named);
    ~HistoryUnderTest();
    HistoryUnderTest(const HistoryUnderTest&) = delete;
    HistoryUnderTest& operator=(const HistoryUnderTest&) = delete;

    const std::filesystem::path& Folder() const { return named_; }
    // The entries of the index and the blocks kept without a line, oldest
    // first.
    std::vector<HistoryEntry> Entries() const;
    // The block kept in an entry's file, checked as restore checks it.
    std::vector<std::uint8_t> KeptBlock(const HistoryEntry& entry) const;

private:
    TempFolder folder_;
    std::filesystem::path named_;
    std::string before_;
    bool hadBefore_ = false;
};

// A file made at the path, where a history folder or a folder above one
// would be: nobody can make that folder, root included.
std::filesystem::path FileInTheWay(const std::filesystem::path& path);
