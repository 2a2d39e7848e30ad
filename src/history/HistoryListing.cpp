#include "history/HistoryListing.h"

#include "files/FileLock.h"
#include "history/IndexFiles.h"
#include "history/KeptFiles.h"

#include <algorithm>

namespace {

// Entries read back at once: a few megabytes.
constexpr std::uint64_t ChunkEntries = 4096;
// The mark of a kept file that a line names.
constexpr std::uint8_t Named = 1;

bool Earlier(const HistoryEntry& a, const HistoryEntry& b)
{
    return a.when < b.when;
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
        chunks_.push_back(0);
        std::uint64_t entries = 0;
        std::uint64_t lastEnd = 0;
        notes_ = ReadEntries(*index_, [&](const IndexRecord& record) {
            kept.Mark(record.entry.file, Named);
            count_ += chosen_(record.entry) ? 1 : 0;
            if (++entries % ChunkEntries == 0)
                chunks_.push_back(record.end);
            lastEnd = record.end;
        });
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
    auto unrecorded = unrecorded_.rbegin();
    for (std::size_t i = chunks_.size(); i >= 2; --i) {
        std::vector<HistoryEntry> chunk;
        IndexReader reader(*index_, chunks_[i - 2], chunks_[i - 1]);
        while (auto record = reader.Next())
            if (record->kind == IndexRecord::Kind::Entry && chosen_(record->entry))
                chunk.push_back(std::move(record->entry));
        for (auto entry = chunk.rbegin(); entry != chunk.rend(); ++entry) {
            for (; unrecorded != unrecorded_.rend() && !Earlier(*unrecorded, *entry); ++unrecorded)
                each(*unrecorded);
            each(*entry);
        }
    }
    for (; unrecorded != unrecorded_.rend(); ++unrecorded)
        each(*unrecorded);
}
