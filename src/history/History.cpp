#include "history/History.h"

#include "files/AtomicFile.h"
#include "files/BackupFile.h"
#include "files/FileError.h"
#include "files/FileLock.h"
#include "files/FilePaths.h"
#include "files/FileReading.h"
#include "history/DeviceKey.h"
#include "history/HistoryFileName.h"
#include "history/IndexFiles.h"
#include "text/LocalTime.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Far beyond a lifetime of writes; keeps a wrong file from filling memory.
constexpr std::size_t LargestIndex = 512 * 1024 * 1024;
constexpr int NameAttempts = 100;
constexpr const char* IndexTime = "%Y-%m-%d %H:%M:%S";

[[noreturn]] void Fail(const std::error_code& error)
{
    throw FileError(error.message(), error);
}

// The index's content; an index not there yet holds nothing.
HistoryIndex::Content ReadIndex(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(folder / IndexFiles::Index, error))
        return {};
    return HistoryIndex::Read(ReadFileUpTo(folder / IndexFiles::Index, LargestIndex));
}

// The kept blocks that no line of the index names.
std::vector<HistoryEntry> Unrecorded(const fs::path& folder, const std::vector<HistoryEntry>& entries)
{
    std::set<std::string> named;
    for (const HistoryEntry& e : entries)
        named.insert(e.file);
    std::vector<HistoryEntry> found;
    std::error_code error;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        const std::string name = PathText(item.path().filename());
        if (named.count(name) != 0)
            continue;
        const auto told = ReadHistoryFileName(name);
        if (!told)
            continue;
        HistoryEntry entry;
        entry.when = told->when;
        entry.identity.Modelo = told->model;
        entry.result = EntryResult::Unrecorded;
        entry.detail = "sem linha no índice: o programa parou antes do fim da gravação, ou ela ainda está em andamento";
        entry.file = name;
        found.push_back(std::move(entry));
    }
    return found;
}

}

History::History(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

void History::Prepare() const
{
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        Fail(error);
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    IndexFiles::AddToIndex(folder_, "");
}

KeptWrite History::Keep(const WriteSource& source, const DeviceIdentity& identity, std::span<const std::uint8_t> before)
{
    // The write's line must be able to go in when it ends.
    Prepare();
    const std::time_t now = std::time(nullptr);
    const auto key = DeviceKeyIn(identity.Modelo, identity.VersaoConfig, before);
    const std::string text = BackupText({ identity, { before.begin(), before.end() } });
    for (int attempt = 1;; ++attempt) {
        const std::string name = HistoryFileName(now, identity, key, attempt);
        std::optional<std::string> unsynced;
        try {
            unsynced = WriteFileAtomically(folder_ / name, text, false);
        } catch (const FileExists&) {
            if (attempt < NameAttempts)
                continue;
            throw;
        }
        HistoryEntry entry;
        entry.when = LocalTimeText(now, IndexTime);
        entry.program = source.program;
        entry.port = source.port;
        entry.identity = identity;
        entry.file = name;
        return KeptWrite(folder_, std::move(entry), { before.begin(), before.end() }, std::move(unsynced));
    }
}

HistoryIndex::Content History::Entries() const
{
    std::error_code error;
    if (!fs::exists(folder_, error))
        return {};
    if (!fs::is_directory(folder_, error))
        Fail(std::make_error_code(std::errc::not_a_directory));
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Shared);
    HistoryIndex::Content content = ReadIndex(folder_);
    std::vector<HistoryEntry> unrecorded = Unrecorded(folder_, content.entries);
    content.entries.insert(content.entries.end(), unrecorded.begin(), unrecorded.end());
    std::stable_sort(content.entries.begin(), content.entries.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.when < b.when; });
    return content;
}

History::Pruned History::Prune(int days)
{
    Pruned pruned;
    std::error_code error;
    if (!fs::is_directory(folder_, error))
        return pruned;
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    const HistoryIndex::Content content = ReadIndex(folder_);
    if (content.unreadable > 0)
        throw PruneRefused("o índice " + PathText(folder_ / IndexFiles::Index) + " tem "
                           + std::to_string(content.unreadable)
                           + " linha(s) que não são de uma gravação; nada foi removido, para não perdê-las");
    // The index's times are local and sort as text.
    const std::string oldestKept = LocalTimeText(std::time(nullptr) - std::time_t { days } * 24 * 60 * 60, IndexTime);
    std::string kept = HistoryIndex::Head();
    std::vector<std::string> removed;
    for (const HistoryEntry& entry : content.entries) {
        if (entry.when < oldestKept)
            removed.push_back(entry.file);
        else
            kept += HistoryIndex::Line(entry);
    }
    for (const HistoryEntry& entry : Unrecorded(folder_, content.entries))
        if (entry.when < oldestKept)
            removed.push_back(entry.file);
    pruned.entries = static_cast<int>(removed.size());
    if (removed.empty())
        return pruned;
    pruned.unsynced = WriteFileAtomically(folder_ / IndexFiles::Index, kept, true);
    for (const std::string& file : removed) {
        if (fs::remove(folder_ / PathFromUtf8(file), error))
            ++pruned.files;
        else if (error)
            ++pruned.filesLeft;
    }
    return pruned;
}
