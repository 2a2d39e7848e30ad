#include "history/UndoChoice.h"

#include "backup/BackupFile.h"
#include "backup/BackupFormat.h"
#include "config/ParameterValue.h"
#include "history/History.h"

#include <algorithm>
#include <map>

namespace {

bool SameKind(const DeviceIdentity& a, const DeviceIdentity& b)
{
    return a.Modelo == b.Modelo && a.VersaoConfig == b.VersaoConfig && a.Tamanho == b.Tamanho;
}

// A write that may have replaced what its device held: saved, its save's
// reply lost, or ended without its line (the program stopped mid-write).
bool MayHaveReplaced(WriteEnding result)
{
    return MayHoldWrittenBlock(result) || result == WriteEnding::Unfinished;
}

std::string Value(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : "nada";
}

// The blocks the writes replaced, each file read once.
class KeptBlocks {
public:
    struct Kept {
        std::optional<Backup> backup;
        // Why it cannot be read.
        std::string why;
    };

    explicit KeptBlocks(const History& history)
        : history_(history)
    {
    }

    const Kept& Of(const HistoryEntry& entry)
    {
        // A name refused stands for its file, as no plain name is one.
        const std::string file = entry.refusedFile.value_or(entry.file);
        const auto found = kept_.find(file);
        if (found != kept_.end())
            return found->second;
        Kept kept;
        try {
            kept.backup = history_.KeptBlock(entry);
        } catch (const BackupRefused& e) {
            kept.why = e.what();
        }
        return kept_.emplace(file, std::move(kept)).first->second;
    }

private:
    const History& history_;
    std::map<std::string, Kept> kept_;
};

// The key the entry's write left: the index's DeviceID where it has one,
// else its kept block's with the changes.
std::optional<std::uint32_t> KeyLeftBy(const HistoryEntry& entry, KeptBlocks& kept)
{
    const Parameter* key = KeyOf(entry.identity.Modelo);
    if (!key)
        return std::nullopt;
    if (key->indexed && entry.deviceIdAfter)
        return entry.deviceIdAfter;
    const KeptBlocks::Kept& block = kept.Of(entry);
    if (!block.backup)
        return std::nullopt;
    return ValueOf(ValuesLeftBy(entry, block.backup->block), key);
}

// Whether the entry's write found the device holding the block whose CRC
// is held, and may have replaced it: its kept block is that block.
bool Replaced(const HistoryEntry& entry, const DeviceIdentity& device, const std::string& held,
              std::optional<std::uint32_t> deviceIdHeld, KeptBlocks& kept)
{
    if (!MayHaveReplaced(entry.ending))
        return false;
    // A write of a known kind, or one whose DeviceID before is known,
    // tells from the index alone that it found another block.
    if (entry.ending != WriteEnding::Unfinished && !SameKind(entry.identity, device))
        return false;
    if (entry.deviceIdBefore && deviceIdHeld && entry.deviceIdBefore != deviceIdHeld)
        return false;
    const KeptBlocks::Kept& block = kept.Of(entry);
    return block.backup && SameKind(block.backup->identity, device) && BlockCrc32Text(block.backup->block) == held;
}

UndoChoice Refusal(UndoChoice::Kind kind, const HistoryEntry& write)
{
    UndoChoice choice;
    choice.kind = kind;
    choice.write = write;
    return choice;
}

// The write is this device's: its kept block is what undo writes, if it
// can be read and suits the device.
UndoChoice WithKeptBlock(const HistoryEntry& write, const DeviceIdentity& device, KeptBlocks& kept)
{
    const KeptBlocks::Kept& block = kept.Of(write);
    if (!block.backup) {
        UndoChoice choice = Refusal(UndoChoice::Kind::KeptBlockUnreadable, write);
        choice.why = block.why;
        return choice;
    }
    UndoChoice choice = Refusal(SameKind(block.backup->identity, device) ? UndoChoice::Kind::Undo
                                                                         : UndoChoice::Kind::KeptBlockOfAnotherKind,
                                write);
    choice.replaced = *block.backup;
    return choice;
}

// Nothing left exactly this block: the newest write that left the
// device's key, if any, shows what changed since.
UndoChoice ChangedOrNone(const std::vector<HistoryEntry>& entries, const DeviceIdentity& device,
                         std::span<const std::uint8_t> block, KeptBlocks& kept)
{
    const auto key = DeviceKeyIn(device.Modelo, device.VersaoConfig, block);
    if (!key)
        return {};
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (!MayHoldWrittenBlock(e->ending) || !SameKind(e->identity, device) || KeyLeftBy(*e, kept) != key)
            continue;
        const KeptBlocks::Kept& replaced = kept.Of(*e);
        if (!replaced.backup) {
            UndoChoice choice = Refusal(UndoChoice::Kind::KeptBlockUnreadable, *e);
            choice.why = replaced.why;
            return choice;
        }
        UndoChoice choice = Refusal(UndoChoice::Kind::ChangedSince, *e);
        choice.why = DifferencesFromWrite(*e, replaced.backup->block, block);
        return choice;
    }
    return {};
}

}

UndoChoice ChooseUndo(const History& history, const std::vector<HistoryEntry>& entries, const DeviceIdentity& device,
                      std::span<const std::uint8_t> block)
{
    KeptBlocks kept(history);
    const std::string held = BlockCrc32Text(block);
    const auto deviceIdHeld = ValueOf(DecodeParameters(device.Modelo, device.VersaoConfig, block), &IndexedParameter());
    // The writes that left this very block and that nothing replaced
    // afterwards, newest first; and the newest that something replaced.
    std::vector<const HistoryEntry*> standing;
    std::optional<std::pair<const HistoryEntry*, const HistoryEntry*>> replaced;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const HistoryEntry& write = entries[i];
        if (!MayHoldWrittenBlock(write.ending) || !SameKind(write.identity, device) || write.writtenCrc32 != held)
            continue;
        const auto by = std::find_if(
            entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
            [&](const HistoryEntry& e) { return Replaced(e, device, held, deviceIdHeld, kept); });
        if (by == entries.end())
            standing.push_back(&write);
        else if (!replaced)
            replaced.emplace(&write, &*by);
    }
    if (standing.size() == 1)
        return WithKeptBlock(*standing.front(), device, kept);
    if (standing.size() > 1) {
        UndoChoice choice = Refusal(UndoChoice::Kind::Twins, *standing.front());
        for (const HistoryEntry* write : standing)
            choice.others.push_back(*write);
        return choice;
    }
    if (replaced) {
        UndoChoice choice = Refusal(UndoChoice::Kind::ReplacedSince, *replaced->first);
        choice.others.push_back(*replaced->second);
        return choice;
    }
    return ChangedOrNone(entries, device, block, kept);
}

std::vector<ParameterValue> ValuesLeftBy(const HistoryEntry& entry, std::span<const std::uint8_t> replaced)
{
    std::vector<ParameterValue> values = DecodeParameters(entry.identity.Modelo, entry.identity.VersaoConfig, replaced);
    for (ParameterValue& v : values) {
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
    if (BlockCrc32Text(block) == entry.writtenCrc32)
        return {};
    const std::vector<ParameterValue> left = ValuesLeftBy(entry, replaced);
    const std::vector<ParameterValue> now = DecodeParameters(entry.identity.Modelo, entry.identity.VersaoConfig, block);
    std::string differences;
    for (std::size_t i = 0; i < left.size() && i < now.size(); ++i)
        if (left[i].value != now[i].value)
            differences += (differences.empty() ? "" : "; ") + std::string(now[i].parameter->name) + " "
                + Value(now[i].value) + " no equipamento, " + Value(left[i].value) + " deixado pela gravação";
    return differences.empty() ? "bytes do bloco fora dos parâmetros diferem do que a gravação deixou" : differences;
}
