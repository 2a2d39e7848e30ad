/*
 * Lists a history from newest to oldest without holding its whole index in memory. The constructor
 * reads the index forward once under a shared lock, noting the byte offsets of chunks, the count
 * of chosen entries and the files no line names. NewestFirst then reads the chunks back to front
 * through the index still open, without the lock, and merges in the files without a line by time.
 * chosen_ is asked in both passes, so it must answer alike for the count to hold.
 */
#include "history/HistoryListing.h"

#include "files/CsvTable.h"
#include "files/FileLock.h"
#include "history/IndexFiles.h"
#include "history/KeptFiles.h"

#include <algorithm>
#include <variant>

namespace {

// Records read back at once: a few megabytes.
constexpr std::uint64_t ChunkRecords = 4096;
// The mark of a kept file that a line names.
constexpr std::uint8_t Named = 1;

bool Earlier(const HistoryEntry& a, const HistoryEntry& b)
{
    return a.when < b.when;
}

// A damaged record's first bytes, without the byte order mark at the
// index's start.
DamagedLine DamagedAt(const ReadableFile& index, const IndexRecord& record)
{
    DamagedLine line;
    line.cutLast = record.kind == IndexRecord::Kind::CutLast;
    std::uint64_t from = record.begin;
    if (from == 0) {
        char start[Utf8ByteOrderMark.size()];
        const std::size_t n = index.ReadAt(0, start, sizeof start);
        // Without the mark the record's text starts at 0 and nothing is skipped.
        from = std::string_view(start, n) == Utf8ByteOrderMark ? Utf8ByteOrderMark.size() : 0;
    }
    if (record.end > from) {
        line.start.resize(static_cast<std::size_t>(std::min<std::uint64_t>(record.end - from, DamagedLine::StartSize)));
        // Shrunk to what was really read, so that a short read leaves no padding of zero bytes.
        line.start.resize(index.ReadAt(from, line.start.data(), line.start.size()));
    }
    while (!line.start.empty() && (line.start.back() == '\n' || line.start.back() == '\r'))
        line.start.pop_back();
    return line;
}

}

HistoryListing::HistoryListing(const std::filesystem::path& folder, Choice chosen)
    : chosen_(std::move(chosen))
{
    if (!HistoryThere(folder))
        return;
    const FileLock lock(folder / IndexFiles::Lock, FileLock::Kind::Shared);
    KeptFiles kept(folder);
    index_ = OpenIndex(folder);
    if (index_) {
        // Neighbouring offsets bound a chunk: 10000 counted records give 0, the ends of records
        // 4096 and 8192, and the last end, so three chunks, the last of 1808 records.
        chunks_.push_back(0);
        std::uint64_t records = 0;
        std::uint64_t lastEnd = 0;
        // Every record counts for the chunks, a damaged one too, so that no
        // chunk holds more than ChunkRecords of them.
        const auto counted = [&](const IndexRecord& record) {
            if (++records % ChunkRecords == 0)
                chunks_.push_back(record.end);
            lastEnd = record.end;
        };
        notes_ = ReadEntries(
            *index_,
            [&](const IndexRecord& record) {
                // Marked whether chosen or not; otherwise the file of an entry left out would turn
                // up again as one without a line.
                kept.Mark(record.entry.file, Named);
                count_ += chosen_(record.entry) ? 1 : 0;
                counted(record);
            },
            [&](const IndexRecord& record) {
                // The cut line stays out of the chunks, as NewestFirst reports it on its own and
                // would otherwise tell it twice.
                if (record.kind == IndexRecord::Kind::CutLast)
                    cutLast_ = DamagedAt(*index_, record);
                else
                    counted(record);
            });
        // When the last record just filled a chunk its end is already noted. An index with no
        // counted record keeps the single offset 0, which bounds no chunk.
        if (lastEnd > chunks_.back())
            chunks_.push_back(lastEnd);
    }
    kept.ForEach([&](const std::string& name, const NamedInFile& told, std::uint8_t marks) {
        HistoryEntry entry = UnrecordedEntry(name, told);
        if (marks == 0 && chosen_(entry))
            unrecorded_.push_back(std::move(entry));
    });
    std::stable_sort(unrecorded_.begin(), unrecorded_.end(), Earlier);
    count_ += unrecorded_.size();
}

void HistoryListing::NewestFirst(const std::function<void(const HistoryEntry&)>& each) const
{
    NewestFirst(
        [&](const HistoryEntry& entry) {
            each(entry);
            return true;
        },
        [](const DamagedLine&) { return true; });
}

void HistoryListing::NewestFirst(const std::function<bool(const HistoryEntry&)>& each,
                                 const std::function<bool(const DamagedLine&)>& damaged) const
{
    // The cut line stands at the very end of the index, so it comes first. As with the other
    // calls, false ends the listing.
    if (cutLast_ && !damaged(*cutLast_))
        return;
    auto unrecorded = unrecorded_.rbegin();
    // A chunk needs two offsets. Without an index chunks_ is empty, so the loop does not run and
    // index_ is not dereferenced.
    for (std::size_t i = chunks_.size(); i >= 2; --i) {
        std::vector<std::variant<HistoryEntry, DamagedLine>> chunk;
        IndexReader reader(*index_, chunks_[i - 2], chunks_[i - 1]);
        while (auto record = reader.Next()) {
            if (record->kind == IndexRecord::Kind::Entry) {
                if (chosen_(record->entry))
                    chunk.emplace_back(std::move(record->entry));
            } else if (record->kind != IndexRecord::Kind::Head) {
                chunk.emplace_back(DamagedAt(*index_, *record));
            }
        }
        // The reader only goes forward, so a chunk is gathered whole and then walked backwards.
        for (auto item = chunk.rbegin(); item != chunk.rend(); ++item) {
            if (const auto* line = std::get_if<DamagedLine>(&*item)) {
                if (!damaged(*line))
                    return;
                continue;
            }
            const HistoryEntry& entry = std::get<HistoryEntry>(*item);
            // Files without a line that are as new as this entry or newer go before it. On equal
            // times they come first, the reverse of the order in History::Entries.
            for (; unrecorded != unrecorded_.rend() && !Earlier(*unrecorded, entry); ++unrecorded)
                if (!each(*unrecorded))
                    return;
            if (!each(entry))
                return;
        }
    }
    // What is left is older than every entry listed from the index, or is the whole list where the
    // index gave none.
    for (; unrecorded != unrecorded_.rend(); ++unrecorded)
        if (!each(*unrecorded))
            return;
}
