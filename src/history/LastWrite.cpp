/*
 * Finds the write that last left a given device as it should be, and tells how the device's block
 * differs from it now. Both tasks rebuild the values a write left through ValuesLeftBy, from the
 * replaced block and the entry's changes. LastSavedWriteOf needs this only for the key, where the
 * entry does not give it; DifferencesFromWrite compares all the decoded values.
 */
#include "history/LastWrite.h"

#include "files/BackupFile.h"
#include "files/BackupRefused.h"
#include "files/BlockChecksum.h"
#include "files/FilePaths.h"
#include "history/DeviceKey.h"

#include <algorithm>

namespace {

std::string Value(const std::optional<std::uint32_t>& value)
{
    // Zero is a value and reads "0"; only a missing one reads "nada".
    return value ? std::to_string(*value) : "nada";
}

// The key the entry's write left: the index's DeviceID where it has one,
// else its kept block's with the changes.
std::optional<std::uint32_t> KeyLeftBy(const HistoryEntry& entry, const std::filesystem::path& folder)
{
    const Parameter* key = KeyParameterOf(entry.identity.Modelo);
    if (key->field == Campo::DeviceID && entry.deviceIdAfter)
        return entry.deviceIdAfter;
    try {
        const Backup kept = LoadBackup(folder / PathFromUtf8(entry.file));
        return ValueOf(ValuesLeftBy(entry, kept.block), key);
    } catch (const BackupRefused&) {
        // A file gone or damaged: its write cannot be undone anyway.
    }
    // No key equals an empty optional, so the search passes over this entry and goes on to older
    // ones.
    return std::nullopt;
}

}

std::optional<HistoryEntry> LastSavedWriteOf(const std::vector<HistoryEntry>& entries,
                                             const std::filesystem::path& folder, const DeviceIdentity& identity,
                                             std::uint32_t key)
{
    // Entries must come oldest first: the walk starts at the back and the first match is returned.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const DeviceIdentity& written = e->identity;
        // These comparisons come first because KeyLeftBy may have to load a kept file.
        if (!MayHoldWrittenBlock(e->result) || written.Modelo != identity.Modelo
            || written.VersaoConfig != identity.VersaoConfig || written.Tamanho != identity.Tamanho)
            continue;
        if (KeyLeftBy(*e, folder) == key)
            return *e;
    }
    return std::nullopt;
}

std::vector<ParameterValue> ValuesLeftBy(const HistoryEntry& entry, std::span<const std::uint8_t> replaced)
{
    std::vector<ParameterValue> values = DecodeParameters(entry.identity.Modelo, entry.identity.VersaoConfig, replaced);
    for (ParameterValue& v : values) {
        // Matched by name: a block value of 7 with a change to 6 becomes 6. A parameter without a
        // change keeps the replaced block's value, and a change naming no decoded parameter has no
        // effect.
        const auto change = std::find_if(entry.changes.begin(), entry.changes.end(),
                                         [&](const ParameterChange& c) { return c.name == v.parameter->name; });
        if (change != entry.changes.end())
            v.value = change->after;
    }
    return values;
}

std::string DifferencesFromWrite(const HistoryEntry& entry, std::span<const std::uint8_t> replaced,
                                 std::span<const std::uint8_t> block)
{
    // An equal checksum settles it without decoding either block.
    if (BlockCrc32Text(block) == entry.writtenCrc32)
        return {};
    const std::vector<ParameterValue> left = ValuesLeftBy(entry, replaced);
    const std::vector<ParameterValue> now = DecodeParameters(entry.identity.Modelo, entry.identity.VersaoConfig, block);
    std::string differences;
    // Pairs by position, as both lists were decoded for the same model and layout version; the
    // shorter one sets the end.
    for (std::size_t i = 0; i < left.size() && i < now.size(); ++i)
        if (left[i].value != now[i].value)
            differences += (differences.empty() ? "" : "; ") + std::string(now[i].parameter->name) + " "
                + Value(now[i].value) + " no equipamento, " + Value(left[i].value) + " deixado pela gravação";
    // The checksums differed, so equal parameters still yield a text: an empty result is kept for
    // a matching block.
    return differences.empty() ? "bytes do bloco fora dos parâmetros diferem do que a gravação deixou" : differences;
}
