#pragma once

#include "backup/BackupFile.h"
#include "config/ParameterValue.h"
#include "history/HistoryEntry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Which write undo takes back on a device, told by what the device holds
// now: the write that left exactly this block, of this model, layout and
// size, and that no later write replaced. Where that is not certain the
// choice is a refusal, and says why.
struct UndoChoice {
    enum class Kind {
        // The write is to be undone with the block it replaced.
        Undo,
        // No write that the device may hold left its key.
        NoWrite,
        // The newest write that left the device's key left something else
        // than the device holds now.
        ChangedSince,
        // The write that left what the device holds was replaced later,
        // here or on a device that held the same block: which device kept
        // it cannot be told.
        ReplacedSince,
        // Two or more writes that nothing replaced left the block the device
        // holds: two devices were given one block.
        Twins,
        // The block the write replaced cannot be read from its file.
        KeptBlockUnreadable,
        // ... is of another model, layout or size than the device.
        KeptBlockOfAnotherKind,
        // The rest are ChooseUndoOf's, about the write chosen.
        // It saved nothing: the device kept what it held.
        SavedNothing,
        // It has no line: what it left is not known.
        Unrecorded,
        // The device is of another model, layout or size than the write's.
        AnotherKind,
        // The device's key (DeviceID, EnderecoModbus) is not the one the
        // write left; why says what it holds and what the write left.
        AnotherDevice,
        // The device holds exactly what another write left, which nothing
        // replaced (others: that write): that one is undone first.
        HeldFromAnother,
    };

    Kind kind = Kind::NoWrite;
    // The write to undo, or the one the refusal is about.
    std::optional<HistoryEntry> write;
    // Undo: the block the write replaced, as its file keeps it;
    // KeptBlockOfAnotherKind: what the file says of it.
    Backup replaced;
    // Twins: the writes, newest first. ReplacedSince: the write that
    // replaced what the write left.
    std::vector<HistoryEntry> others;
    // ChangedSince: where the device differs from what the write left
    // (DifferencesFromWrite); KeptBlockUnreadable: why.
    std::string why;
};

class History;

// The choice over the history's entries, oldest first, for the device that
// identified itself so and holds the block; the kept blocks are read from
// the history as it reads them (a link or a name outside its folder
// refused). The index's key (DeviceID or EnderecoModbus) tells which write
// a changed device's refusal names.
UndoChoice ChooseUndo(const History& history, const std::vector<HistoryEntry>& entries, const DeviceIdentity& device,
                      std::span<const std::uint8_t> block);

// The same rules for a write chosen by a person (one of entries, or a copy
// of one): the write's own refusals first (it saved nothing, it has no
// line, the device is of another kind, or holds another key), then the
// device must hold exactly what that write left (ChangedSince) and be the
// one device undo would take it back on (HeldFromAnother, Twins,
// ReplacedSince), with its kept block readable and of its kind.
UndoChoice ChooseUndoOf(const History& history, const std::vector<HistoryEntry>& entries, const HistoryEntry& write,
                        const DeviceIdentity& device, std::span<const std::uint8_t> block);

// Whether two entries are the same write's line: the same time, program,
// port, file, block written and ending.
bool SameWrite(const HistoryEntry& a, const HistoryEntry& b);

// "a gravação de 2026-12-15 10:30:12 (kv38t set, /dev/ttyUSB0)", its texts
// made printable.
std::string WriteName(const HistoryEntry& entry);

// Why undo refuses, in the tool's Portuguese, without a full stop: "O
// equipamento mudou desde a gravação de ... (StationAddress 9 no
// equipamento, 6 deixado pela gravação)". Each front end adds what nothing
// written and the next step are in its own terms. key: the device's key
// in its block.
std::string UndoRefusalText(const UndoChoice& choice, const std::filesystem::path& folder, const DeviceIdentity& device,
                            std::optional<std::uint32_t> key);

// The values a write left: those of the block it replaced, with its changes.
std::vector<ParameterValue> ValuesLeftBy(const HistoryEntry& entry, std::span<const std::uint8_t> replaced);

// "StationAddress 7 no equipamento, 6 deixado pela gravação; ...": where the
// block differs from what the write left, parameter by parameter; the
// bytes outside them when only those differ; empty when the block is what
// it left.
std::string DifferencesFromWrite(const HistoryEntry& entry, std::span<const std::uint8_t> replaced,
                                 std::span<const std::uint8_t> block);
