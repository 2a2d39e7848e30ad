#pragma once

#include "history/History.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <string>

// A history folder of the test's own, whose index the test writes as it
// likes, byte for byte.
class IndexFolder {
public:
    const std::filesystem::path& Path() const { return folder_.Path(); }
    std::filesystem::path Index() const { return folder_ / "historico.csv"; }
    History Of() const { return History(folder_.Path()); }

    void WriteIndex(const std::string& bytes) const;
    // A file's bytes; empty where there is none.
    std::string Text(const std::string& name) const;
    // The index as History reads it.
    HistoryIndex::Content Read() const { return Of().Entries(); }

private:
    TempFolder folder_;
};

// A write's entry with the texts given, the rest fixed.
HistoryEntry EntryWith(std::string program, std::string port, std::string version, std::string detail);
// An entry whose line holds no quote at all: one change, no separator in a
// text.
HistoryEntry PlainEntry(const std::string& when, const std::string& file);
