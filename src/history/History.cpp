/*
 * Keeps a copy of each block before a write replaces it, and lists or prunes the copies against an
 * index. Keep stores the block's file first and hands the half-filled entry to a KeptWrite.
 * Entries and Prune join the index's lines with the files in the folder by marking each file a
 * line names, then visiting the files. Changes to the index take the lock file exclusively and
 * Entries takes it shared; the folder must exist before the lock can be made in it.
 */
#include "history/History.h"

#include "backup/BackupFile.h"
#include "config/ParameterValue.h"
#include "files/AtomicFile.h"
#include "files/ExclusiveFile.h"
#include "files/FileError.h"
#include "files/FileLock.h"
#include "files/FilePaths.h"
#include "history/HistoryFileName.h"
#include "history/IndexFiles.h"
#include "history/KeptFiles.h"
#include "text/SystemText.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr int NameAttempts = 100;
constexpr const char* IndexTime = "%Y-%m-%d %H:%M:%S";

// What a prune marks on the kept files: named by a line of the index, by a
// line it keeps, by a line it removes.
constexpr std::uint8_t Named = 1;
constexpr std::uint8_t NamedByKept = 2;
// Separate bits, so that marks from several lines can be told apart on one file: with 1 | 4 = 5
// Prune removes the file, with 1 | 2 | 4 = 7 a kept line still needs it and it stays.
constexpr std::uint8_t NamedByRemoved = 4;

[[noreturn]] void Fail(const std::error_code& error)
{
    throw FileError(error.message(), error);
}

}

History::History(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

std::optional<std::filesystem::path> History::Prepare() const
{
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        Fail(error);
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    return IndexFiles::AddToIndex(folder_, "");
}

void History::CheckWritable() const
{
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        Fail(error);
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    // Asked first: where another program holds the index, the folder is
    // left as it is.
    if (fs::symlink_status(folder_ / IndexFiles::Index, error).type() != fs::file_type::not_found) {
        // Opened and closed at once: only whether the open succeeds matters, and a failure leaves
        // as an exception.
        const ExclusiveFile index(folder_ / IndexFiles::Index, Links::Refuse);
    }
    // Made beside the index and removed as it goes, never committed.
    const AtomicFile probe(folder_ / IndexFiles::Index);
}

KeptWrite History::Keep(const WriteSource& source, const DeviceIdentity& identity, std::span<const std::uint8_t> before)
{
    // The write's line must be able to go in when it ends.
    std::optional<fs::path> cutLineSetAside = Prepare();
    // Taken once, so that the file's name and the entry's time tell the same second whatever the
    // number of attempts.
    const std::time_t now = std::time(nullptr);
    const auto key = DeviceKeyIn(identity.Modelo, identity.VersaoConfig, before);
    const std::string text = BackupText({ identity, { before.begin(), before.end() } });
    // Attempt 1 uses the plain name, attempts 2 to 100 a numbered one. A name already taken raises
    // FileExists; at the hundredth that goes on to the caller.
    for (int attempt = 1;; ++attempt) {
        const std::string name = HistoryFileName(now, identity, key, attempt);
        std::optional<std::error_code> unsynced;
        try {
            unsynced = WriteFileAtomically(folder_ / name, text, false);
        } catch (const FileExists&) {
            if (attempt < NameAttempts)
                continue;
            throw;
        }
        // The ending stays Unfinished and the changes and CRC stay empty, as the write has not
        // happened yet. A program that stops from here on leaves a file without a line, which
        // Entries still lists.
        HistoryEntry entry;
        entry.when = LocalTimeText(now, IndexTime);
        entry.program = source.program;
        entry.port = source.port;
        entry.identity = identity;
        entry.file = name;
        return KeptWrite(folder_, std::move(entry), { before.begin(), before.end() }, std::move(unsynced),
                         std::move(cutLineSetAside));
    }
}

HistoryIndex::Content History::Entries() const
{
    HistoryIndex::Content content;
    if (!HistoryThere(folder_))
        return content;
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Shared);
    KeptFiles kept(folder_);
    if (const auto index = OpenIndex(folder_))
        content.notes = ReadEntries(*index, [&](IndexRecord& record) {
            // Marked before the entry is moved away, since the name is read from it.
            kept.Mark(record.entry.file, Named);
            content.entries.push_back(std::move(record.entry));
        });
    kept.ForEach([&](const std::string& name, const NamedInFile& told, std::uint8_t marks) {
        if (marks == 0)
            content.entries.push_back(UnrecordedEntry(name, told));
    });
    // The index follows the order in which writes ended, while when tells their start, so it needs
    // sorting. Stable, so that entries of the same second keep the index's order, followed by the
    // files without a line, which were appended last.
    std::stable_sort(content.entries.begin(), content.entries.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.when < b.when; });
    return content;
}

Backup History::KeptBlock(const HistoryEntry& entry) const
{
    if (entry.refusedFile)
        throw BackupRefused("o índice dá como arquivo \"" + *entry.refusedFile
                            + "\", que não é um nome de arquivo da pasta do histórico; ele não é aberto");
    return LoadBackup(folder_ / PathFromUtf8(entry.file), Links::Refuse);
}

History::Pruned History::Prune(int days)
{
    Pruned pruned;
    if (!HistoryThere(folder_))
        return pruned;
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    // The index's times are local and sort as text.
    const std::string oldestKept = LocalTimeText(std::time(nullptr) - std::time_t { days } * 24 * 60 * 60, IndexTime);
    std::error_code error;
    // The rewrite below copies entries alone, so a line cut short must be set aside first or it
    // would be lost. A missing index is not created for a prune.
    if (fs::symlink_status(folder_ / IndexFiles::Index, error).type() != fs::file_type::not_found)
        pruned.cutLineSetAside = IndexFiles::AddToIndex(folder_, "");
    KeptFiles kept(folder_);
    if (auto index = OpenIndex(folder_)) {
        // The first pass only counts and marks, so that the refusal below comes before any entry
        // or kept file is removed.
        const HistoryIndex::Notes notes = ReadEntries(*index, [&](const IndexRecord& record) {
            // Strictly older: with days = 30 the limit lies 2592000 seconds back, and an entry of
            // exactly that second is kept.
            const bool removed = record.entry.when < oldestKept;
            kept.Mark(record.entry.file, static_cast<std::uint8_t>(Named | (removed ? NamedByRemoved : NamedByKept)));
            if (removed) {
                ++pruned.entries;
                pruned.refusedFiles += record.entry.refusedFile ? 1 : 0;
            }
        });
        if (notes.unreadable > 0)
            throw PruneRefused("o índice " + PathText(folder_ / IndexFiles::Index) + " tem "
                               + std::to_string(notes.unreadable)
                               + " linha(s) que não são de uma gravação; nada foi removido, para não perdê-las");
        if (pruned.entries > 0) {
            AtomicFile rewritten(folder_ / IndexFiles::Index);
            rewritten.Write(HistoryIndex::Head());
            IndexReader lines(*index, 0, index->Size());
            // The second pass tests the exact opposite of the first, so the lines dropped are
            // those counted. Kept lines are copied from their text, not formatted anew from the
            // entry.
            while (const auto record = lines.Next())
                if (record->kind == IndexRecord::Kind::Entry && record->entry.when >= oldestKept)
                    rewritten.Write(record->text);
            // On Windows a file held open cannot be replaced.
            index.reset();
            pruned.unsynced = rewritten.Commit(true);
        }
    }
    // The files of the lines removed, and those older than the lines kept
    // that no line names, once the index names them no more.
    kept.ForEach([&](const std::string& name, const NamedInFile& told, std::uint8_t marks) {
        const bool lineRemoved = (marks & NamedByRemoved) != 0 && (marks & NamedByKept) == 0;
        // The time comes from the file's name, already in the index's form, so it compares with
        // the limit as text.
        const bool oldWithoutLine = (marks & Named) == 0 && told.when < oldestKept;
        if (!lineRemoved && !oldWithoutLine)
            return;
        // Removed lines were counted in the first pass; only files without a line are added here.
        pruned.entries += oldWithoutLine ? 1 : 0;
        // A file already gone gives false with no error, and then neither counter moves.
        if (fs::remove(folder_ / PathFromUtf8(name), error))
            ++pruned.files;
        else if (error)
            ++pruned.filesLeft;
    });
    return pruned;
}
