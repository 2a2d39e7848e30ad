/*
 * Makes temporary files in the same folder as the file they are to become. CreateBeside draws
 * random numbers, has TemporaryNameBeside turn each into a name, and hands that name to the
 * caller's tryCreate until one is free. What tryCreate raises passes straight through and ends the
 * attempts.
 */
#include "files/NameBeside.h"

#include "files/FileError.h"
#include "text/SystemText.h"

#include <cstdio>
#include <random>
#include <type_traits>

namespace {

namespace fs = std::filesystem;

// Bytes of UTF-8 here, UTF-16 units on Windows.
using Units = fs::path::string_type;
using Unit = Units::value_type;

constexpr std::size_t LongestName = 255;
constexpr int NameAttempts = 100;

// Whether the unit continues a character: a UTF-8 continuation byte, or the
// second half of a UTF-16 surrogate pair.
bool Continues(Unit unit)
{
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    if constexpr (sizeof(Unit) == 1)
        return (code & 0xC0) == 0x80;
    else
        return code >= 0xDC00 && code <= 0xDFFF;
}

}

fs::path FolderOf(const fs::path& path)
{
    // An empty path could not be opened as a folder, which SyncFolder does with this result.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::path TemporaryNameBeside(const fs::path& path, std::uint64_t random)
{
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(random & 0xFFFFFFFFFFFF));
    const Units tail(suffix, suffix + std::char_traits<char>::length(suffix));
    Units name = path.filename().native();
    // The suffix takes 17 units (a dot, 12 hex digits, ".tmp") and the leading dot one, so 237 of
    // the 255 are left.
    const std::size_t room = LongestName - 1 - tail.size();
    if (name.size() > room) {
        std::size_t cut = room;
        // name[cut] is the first unit dropped. If it continues a character, the cut moves back to
        // where that character starts: with a two-byte one at 236 and 237, cut goes from 237 to
        // 236.
        while (cut > 0 && Continues(name[cut]))
            --cut;
        name.resize(cut);
    }
    return FolderOf(path) / (Units(1, Unit { '.' }) + name + tail);
}

fs::path CreateBeside(const fs::path& path, int nameTaken, const std::function<bool(const fs::path&)>& tryCreate)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        fs::path temporary = TemporaryNameBeside(path, random());
        if (tryCreate(temporary))
            return temporary;
    }
    throw FileError(SystemErrorText(nameTaken), std::error_code(nameTaken, std::system_category()));
}
