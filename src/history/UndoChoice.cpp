/*
 * Finds the recorded write whose written block a device still holds, by comparing the CRC of the
 * device's block with the one each history entry recorded, and refuses wherever that does not
 * point to a single write. ChooseUndo sorts the matching writes into those still standing and
 * those a later write replaced, and falls back on the device's key when none match. ChooseUndoOf
 * first checks the chosen write on its own, then runs ChooseUndo and compares the two answers.
 * Each choice fills only the fields its kind needs, and UndoRefusalText reads those same fields,
 * so the two must change together.
 */
#include "history/UndoChoice.h"

#include "backup/BackupFile.h"
#include "backup/BackupFormat.h"
#include "config/ParameterValue.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <map>

namespace {

// All three must agree before two blocks are compared, because the model and layout decide how a
// block's bytes are decoded.
bool SameKind(const DeviceIdentity& a, const DeviceIdentity& b)
{
    return a.Modelo == b.Modelo && a.VersaoConfig == b.VersaoConfig && a.Tamanho == b.Tamanho;
}

// A write that may have replaced what its device held: saved, its save's
// reply lost, or ended without its line (the program stopped mid-write).
bool MayHaveReplaced(WriteEnding ending)
{
    // Only Failed, Interrupted and Refused give false. Unfinished has to be added here because
    // MayHoldWrittenBlock leaves it out.
    return MayHoldWrittenBlock(ending) || ending == WriteEnding::Unfinished;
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

    // Only a reference to the history is kept, so the history must outlive this object.
    explicit KeptBlocks(const History& history)
        : history_(history)
    {
    }

    // The reference returned stays good while other entries are read, since a std::map does not
    // move its elements when it grows. Callers rely on this when they hold one result and ask for
    // another.
    const Kept& Of(const HistoryEntry& entry)
    {
        // A name refused stands for its file, as no plain name is one.
        const std::string file = entry.refusedFile.value_or(entry.file);
        const auto found = kept_.find(file);
        if (found != kept_.end())
            return found->second;
        Kept kept;
        // A refusal is kept like a block that was read, so the same file is not tried again and
        // its reason is there for the message. Other exceptions pass through and leave nothing in
        // the map.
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
    // A model without a key parameter gives no key, and no file is read for it.
    const Parameter* key = KeyOf(entry.identity.Modelo);
    if (!key)
        return std::nullopt;
    // Taking the key from the index avoids opening the kept block, so a key can be known even when
    // that file cannot be read.
    if (key->indexed && entry.deviceIdAfter)
        return entry.deviceIdAfter;
    const KeptBlocks::Kept& block = kept.Of(entry);
    if (!block.backup)
        return std::nullopt;
    // If the kept block holds key 5 and the entry changed it from 5 to 6, this gives 6.
    return ValueOf(ValuesLeftBy(entry, block.backup->block), key);
}

// Whether the entry's write found the device holding the block whose CRC
// is held, and may have replaced it: its kept block is that block.
bool Replaced(const HistoryEntry& entry, const DeviceIdentity& device, const std::string& held,
              std::optional<std::uint32_t> deviceIdHeld, KeptBlocks& kept)
{
    // The tests run from cheapest to dearest: the ending and the index fields first, the kept
    // block's file last.
    if (!MayHaveReplaced(entry.ending))
        return false;
    // A write of a known kind, or one whose DeviceID before is known,
    // tells from the index alone that it found another block.
    if (entry.ending != WriteEnding::Unfinished && !SameKind(entry.identity, device))
        return false;
    // Both values must be known to rule the write out: one that found DeviceID 555 cannot have
    // replaced a block holding 1234. If either is missing, the kept block decides.
    if (entry.deviceIdBefore && deviceIdHeld && entry.deviceIdBefore != deviceIdHeld)
        return false;
    const KeptBlocks::Kept& block = kept.Of(entry);
    // The kind is checked again from the file, which is the only kind check an unfinished write
    // gets. A block that cannot be read gives false, so its write does not count as a replacement.
    return block.backup && SameKind(block.backup->identity, device) && BlockCrc32Text(block.backup->block) == held;
}

// Starts a choice of the given kind, Undo included, and the caller adds what that kind needs. The
// entry is copied, so the choice does not depend on the caller's entries staying alive.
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
    // Filled for both kinds: undo writes this block, and the refusal prints its model, layout and
    // size.
    choice.replaced = *block.backup;
    return choice;
}

// Nothing left exactly this block: the newest write that left the
// device's key, if any, shows what changed since.
UndoChoice ChangedOrNone(const std::vector<HistoryEntry>& entries, const DeviceIdentity& device,
                         std::span<const std::uint8_t> block, KeptBlocks& kept)
{
    // Without a key in the device's block no write can be tied to it, so the default choice,
    // NoWrite, is returned.
    const auto key = DeviceKeyIn(device.Modelo, device.VersaoConfig, block);
    if (!key)
        return {};
    // Entries run oldest first, so going backwards meets the newest write first, and the first
    // match ends the search.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        // The kept block is read only once the ending and kind fit. A write whose key is unknown
        // is passed over, because an empty optional never equals the key found above.
        if (!MayHoldWrittenBlock(e->ending) || !SameKind(e->identity, device) || KeyLeftBy(*e, kept) != key)
            continue;
        const KeptBlocks::Kept& replaced = kept.Of(*e);
        // Possible when the key came from the index alone: the write is recognised, but the values
        // it left cannot be worked out.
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
    // One cache serves the whole search, since the nested loop below may ask for the same kept
    // block once for every matching write.
    KeptBlocks kept(history);
    const std::string held = BlockCrc32Text(block);
    const auto deviceIdHeld = ValueOf(DecodeParameters(device.Modelo, device.VersaoConfig, block), &IndexedParameter());
    // The writes that left this very block and that nothing replaced
    // afterwards, newest first; and the newest that something replaced.
    std::vector<const HistoryEntry*> standing;
    std::optional<std::pair<const HistoryEntry*, const HistoryEntry*>> replaced;
    // The index is tested and then lowered, so three entries are visited as 2, 1, 0 and an empty
    // history skips the loop without wrapping round.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const HistoryEntry& write = entries[i];
        if (!MayHoldWrittenBlock(write.ending) || !SameKind(write.identity, device) || write.writtenCrc32 != held)
            continue;
        // The search starts one past the write, so it cannot count as its own replacement, and it
        // finds the earliest later write that took this block away. Say write 0 left X, write 1
        // replaced X with Y and write 2 replaced Y with X: write 0 was replaced by write 1, while
        // write 2 stands and is the one to undo.
        const auto by = std::find_if(
            entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
            [&](const HistoryEntry& e) { return Replaced(e, device, held, deviceIdHeld, kept); });
        if (by == entries.end())
            standing.push_back(&write);
        else if (!replaced)
            replaced.emplace(&write, &*by);
    }
    // One standing write settles it, even when older writes left the same block and were replaced.
    if (standing.size() == 1)
        return WithKeptBlock(*standing.front(), device, kept);
    if (standing.size() > 1) {
        UndoChoice choice = Refusal(UndoChoice::Kind::Twins, *standing.front());
        // The others include the newest write too, which is also the one the choice is about.
        for (const HistoryEntry* write : standing)
            choice.others.push_back(*write);
        return choice;
    }
    // Reached only when no matching write stands; the pair holds the newest matching write and
    // what replaced it.
    if (replaced) {
        UndoChoice choice = Refusal(UndoChoice::Kind::ReplacedSince, *replaced->first);
        choice.others.push_back(*replaced->second);
        return choice;
    }
    return ChangedOrNone(entries, device, block, kept);
}

UndoChoice ChooseUndoOf(const History& history, const std::vector<HistoryEntry>& entries, const HistoryEntry& write,
                        const DeviceIdentity& device, std::span<const std::uint8_t> block)
{
    using Kind = UndoChoice::Kind;
    // These three checks need only the entry and the device's identity, so no kept block is read
    // before they pass. They also leave just the endings for which the device may hold the written
    // block.
    if (SavedNothing(write.ending))
        return Refusal(Kind::SavedNothing, write);
    if (write.ending == WriteEnding::Unfinished)
        return Refusal(Kind::Unrecorded, write);
    if (!SameKind(write.identity, device))
        return Refusal(Kind::AnotherKind, write);
    KeptBlocks kept(history);
    const Parameter* keyParameter = KeyOf(device.Modelo);
    const auto key = DeviceKeyIn(device.Modelo, device.VersaoConfig, block);
    const auto left = KeyLeftBy(write, kept);
    // A key that only the kept block tells, which cannot be read.
    if (!left && !kept.Of(write).backup)
        return WithKeptBlock(write, device, kept);
    // Two missing keys compare equal, so the check passes when neither side has one and the
    // block's CRC decides further down.
    if (key != left) {
        UndoChoice choice = Refusal(Kind::AnotherDevice, write);
        choice.why = std::string(keyParameter->name) + " " + Value(key) + " no equipamento, " + Value(left)
            + " deixado pela gravação";
        return choice;
    }
    UndoChoice choice = ChooseUndo(history, entries, device, block);
    // Compared by content, not by address, because the caller may pass a copy of the entry.
    if (choice.kind == Kind::Undo && SameWrite(*choice.write, write))
        return choice;
    if (choice.kind == Kind::Undo) {
        UndoChoice held = Refusal(Kind::HeldFromAnother, write);
        held.others.push_back(*choice.write);
        return held;
    }
    // ChooseUndo's refusal may be about a different write, so when the block is not what the
    // chosen write left, the answer is built again about that one.
    if (BlockCrc32Text(block) != write.writtenCrc32) {
        const KeptBlocks::Kept& replaced = kept.Of(write);
        if (!replaced.backup)
            return WithKeptBlock(write, device, kept);
        UndoChoice changed = Refusal(Kind::ChangedSince, write);
        changed.why = DifferencesFromWrite(write, replaced.backup->block, block);
        return changed;
    }
    // The block is exactly what the chosen write left, yet undo was refused, so ChooseUndo's own
    // reason stands.
    return choice;
}

bool SameWrite(const HistoryEntry& a, const HistoryEntry& b)
{
    return a.when == b.when && a.program == b.program && a.port == b.port && a.file == b.file
        && a.refusedFile == b.refusedFile && a.writtenCrc32 == b.writtenCrc32 && a.ending == b.ending;
}

std::string WriteName(const HistoryEntry& entry)
{
    // Without a line in the index there is no program or port to name, so only the time is given.
    if (entry.ending == WriteEnding::Unfinished)
        return "a gravação de " + entry.when + " (sem registro)";
    return "a gravação de " + entry.when + " (" + Printable(entry.program) + ", " + Printable(entry.port) + ")";
}

// Apart from NoWrite and Twins, the refusals read choice.write, and ReplacedSince and
// HeldFromAnother also read the first of choice.others, so whoever builds such a choice must fill
// these.
std::string UndoRefusalText(const UndoChoice& choice, const std::filesystem::path& folder, const DeviceIdentity& device,
                            std::optional<std::uint32_t> key)
{
    using Kind = UndoChoice::Kind;
    switch (choice.kind) {
    case Kind::Undo:
        // Undo is no refusal, so it leaves the switch and gives an empty text.
        break;
    case Kind::NoWrite:
        return "O histórico em " + PathText(folder) + " não tem gravação salva deste equipamento ("
            + Printable(device.Modelo) + ", " + std::string(KeyOf(device.Modelo)->name) + " "
            + (key ? std::to_string(*key) : "fora do bloco") + ")";
    case Kind::ChangedSince:
        return "O equipamento mudou desde " + WriteName(*choice.write) + " (" + choice.why + ")";
    case Kind::ReplacedSince:
        return "O que o equipamento tem foi deixado por " + WriteName(*choice.write) + ", mas "
            + WriteName(choice.others.front())
            + " substituiu isso depois, neste ou noutro equipamento que tinha o mesmo bloco; não há como saber se "
              "aquela gravação é deste equipamento";
    case Kind::Twins:
        return "Mais de uma gravação deixou exatamente o bloco que este equipamento tem, e nada o substituiu depois: "
               "equipamentos diferentes receberam o mesmo bloco, e não há como saber qual gravação é a deste";
    case Kind::KeptBlockUnreadable:
        return "O bloco que " + WriteName(*choice.write) + " substituiu não pode ser lido: " + choice.why;
    case Kind::KeptBlockOfAnotherKind: {
        const DeviceIdentity& kept = choice.replaced.identity;
        return "O bloco que " + WriteName(*choice.write) + " substituiu é de outro equipamento ("
            + Printable(kept.Modelo) + ", layout " + std::to_string(kept.VersaoConfig) + ", "
            + std::to_string(kept.Tamanho) + " bytes no arquivo; " + Printable(device.Modelo) + ", layout "
            + std::to_string(device.VersaoConfig) + ", " + std::to_string(device.Tamanho) + " bytes no equipamento)";
    }
    case Kind::SavedNothing:
        return "Não há o que desfazer: " + WriteName(*choice.write) + " não salvou nada ("
            + HistoryWord(choice.write->ending) + "), e o equipamento manteve o que tinha";
    case Kind::Unrecorded:
        return "Não se sabe o que " + WriteName(*choice.write)
            + " deixou no equipamento: ela não chegou a escrever a sua linha no índice";
    case Kind::AnotherKind:
        return "O equipamento não é do tipo que recebeu " + WriteName(*choice.write) + " ("
            + KindDifferences(device, choice.write->identity, "na gravação") + ")";
    case Kind::AnotherDevice:
        return "O equipamento não é o que recebeu " + WriteName(*choice.write) + " (" + choice.why + ")";
    case Kind::HeldFromAnother:
        return "O equipamento tem exatamente o que " + WriteName(choice.others.front())
            + " deixou, e nada substituiu isso depois; desfazer " + WriteName(*choice.write)
            + " passaria por cima dela";
    }
    return {};
}

std::vector<ParameterValue> ValuesLeftBy(const HistoryEntry& entry, std::span<const std::uint8_t> replaced)
{
    // The result keeps the decoder's order, which DifferencesFromWrite needs to pair values by
    // position. A parameter the entry does not list as changed keeps its value from the replaced
    // block.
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
    // Both lists are decoded with the entry's model and layout, so the same index means the same
    // parameter. The shorter list sets the end.
    for (std::size_t i = 0; i < left.size() && i < now.size(); ++i)
        if (left[i].value != now[i].value)
            differences += (differences.empty() ? "" : "; ") + std::string(now[i].parameter->name) + " "
                + Value(now[i].value) + " no equipamento, " + Value(left[i].value) + " deixado pela gravação";
    // The CRCs already differ here, so if no parameter does, the difference lies in bytes the
    // decoder does not report.
    return differences.empty() ? "bytes do bloco fora dos parâmetros diferem do que a gravação deixou" : differences;
}
