/*
 * Finds which kept files the index leaves unnamed without holding their names. The constructor
 * lists the folder and turns each name into a key; Mark then sets bits beside the key, and ForEach
 * lists the folder again to get the names back and pair them with their marks. A file deleted
 * between the passes is therefore not reported.
 */
#include "history/KeptFiles.h"

#include "files/FileError.h"
#include "files/FilePaths.h"

#include <algorithm>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The library's hash and FNV-1a, apart.
std::array<std::uint64_t, 2> NameKey(std::string_view name)
{
    std::uint64_t fnv = 14695981039346656037ULL;
    // Without the cast, a char above 127 could be negative and flip the high bits too, giving
    // other hashes where char is signed.
    for (const char c : name)
        fnv = (fnv ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return { static_cast<std::uint64_t>(std::hash<std::string_view>()(name)), fnv };
}

// Calls each for every plain file of the folder whose name is a kept
// block's.
void ListKept(const fs::path& folder, const std::function<void(const std::string&, const NamedInFile&)>& each)
{
    std::error_code error;
    fs::directory_iterator item(folder, error);
    for (; !error && item != fs::directory_iterator(); item.increment(error)) {
        std::error_code typeError;
        // The type is the item's own, so a link to a plain file is passed over.
        if (item->symlink_status(typeError).type() != fs::file_type::regular)
            continue;
        const std::string name = PathText(item->path().filename());
        if (const auto told = ReadHistoryFileName(name))
            each(name, *told);
    }
    // A failed increment also ends the loop, so the error is checked here lest part of a folder
    // pass for the whole.
    if (error)
        throw FileError(error.message(), error);
}

}

KeptFiles::KeptFiles(std::filesystem::path folder)
    : folder_(std::move(folder))
{
    ListKept(folder_, [this](const std::string& name, const NamedInFile&) { keys_.push_back(NameKey(name)); });
    std::sort(keys_.begin(), keys_.end());
    // One key, one mark: marks_ is sized after this and shares its positions with keys_, which
    // must not change afterwards.
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    keys_.shrink_to_fit();
    marks_.assign(keys_.size(), 0);
}

void KeptFiles::Mark(std::string_view name, std::uint8_t marks)
{
    if (const auto at = Find(name))
        marks_[*at] |= marks;
}

void KeptFiles::ForEach(
    const std::function<void(const std::string& name, const NamedInFile& told, std::uint8_t marks)>& each) const
{
    ListKept(folder_, [this, &each](const std::string& name, const NamedInFile& told) {
        if (const auto at = Find(name))
            each(name, told, marks_[*at]);
    });
}

std::optional<std::size_t> KeptFiles::Find(std::string_view name) const
{
    const Key key = NameKey(name);
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    // lower_bound gives the first key not below the one sought, which may be another file's.
    if (at == keys_.end() || *at != key)
        return std::nullopt;
    return static_cast<std::size_t>(at - keys_.begin());
}

HistoryEntry UnrecordedEntry(const std::string& name, const NamedInFile& told)
{
    // Fields not set here keep their defaults.
    HistoryEntry entry;
    entry.when = told.when;
    entry.identity.Modelo = told.model;
    entry.ending = WriteEnding::Unfinished;
    entry.detail = "sem linha no índice: o programa parou antes do fim da gravação, ou ela ainda está em andamento";
    entry.file = name;
    return entry;
}
