#pragma once

#include "files/CsvRecordStream.h"
#include "files/ReadOnlyFile.h"
#include "history/HistoryEntry.h"
#include "history/HistoryIndex.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The index's files in the history folder.
namespace IndexFiles {

inline constexpr const char* Index = "historico.csv";
// Locked around every change of the index, and shared by its readers.
inline constexpr const char* Lock = "historico.lock";
// Where a line cut short at the index's end is set aside, after those set
// aside before, for a person to look at.
inline constexpr const char* CutLines = "historico.csv.cortada";

// Adds the line at the index's end, its head first where the index is new
// or empty; an empty line only makes the index, or shows that it can be
// written. A record cut short at the end (CutLineStart) is first set aside
// into CutLines, so that no line is ever added to it. The caller holds the
// lock. Returns the file the cut line went into, where there was one.
// Raises FileError; FileIsLink for a link in the place of the index or of
// CutLines.
std::optional<std::filesystem::path> AddToIndex(const std::filesystem::path& folder, std::string_view line);

}

// A record of the index as read.
struct IndexRecord {
    enum class Kind {
        // The header line at the index's start.
        Head,
        Entry,
        // A whole line that is no entry, or one that cannot be read.
        NoEntry,
        // One that the end came in the middle of: cut short, or a quote
        // opened by hand and never closed.
        Unended,
        // The index's last record, cut short (a program stopped in the
        // middle of it), from where it begins to the index's end; the next
        // change of the index sets it aside. ReadEntries hands it on.
        CutLast,
    };
    Kind kind = Kind::NoEntry;
    // Where it begins (at the index's start, with the byte order mark) and
    // where the next one does.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    // An entry's.
    HistoryEntry entry;
    // An entry's line as the index holds it, its line end included.
    std::string text;
};

// The index's records between two offsets, one at a time, in memory that
// does not grow with the index; a spreadsheet's blank rows are passed over.
class IndexReader {
public:
    // From 0, the first record is the header where it is one.
    IndexReader(const ReadableFile& index, std::uint64_t from, std::uint64_t to);

    // Raises FileError.
    std::optional<IndexRecord> Next();

private:
    CsvRecordStream records_;
    bool atStart_;
};

// Where a record cut short at the index's end begins, as the next change of
// the index finds it before it adds to it; none where the index ends whole.
// That is the first record the end came in the middle of with no entry
// after it: a quoted field may hold a line end, so the last line end is not
// always the end of the last record; a quote opened by hand and never
// closed, with entries after it, is a bad line, not a cut one. An index of
// its byte order mark alone, or less, is cut at 0.
std::optional<std::uint64_t> CutLineStart(const ReadableFile& index);

// The index in the folder, open for reading; none where there is none yet.
// A link in its place is refused (FileIsLink), since the history would read
// and write another file than its own. Raises FileError.
std::unique_ptr<ReadOnlyFile> OpenIndex(const std::filesystem::path& folder);

// Whether the history folder is there to be read; raises FileError when
// something else stands in its place.
bool HistoryThere(const std::filesystem::path& folder);

// Reads the index's entries from its start up to a line cut short at its
// end, calling each with every entry's record and, where given, damaged
// with every other record in its place but the header (NoEntry, Unended),
// and with the line cut short last (CutLast); the notes say what else was
// found. Raises FileError.
HistoryIndex::Notes ReadEntries(const ReadableFile& index, const std::function<void(IndexRecord&)>& each,
                                const std::function<void(const IndexRecord&)>& damaged = {});
