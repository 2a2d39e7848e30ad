#pragma once

#include "config/ParameterValue.h"
#include "history/HistoryEntry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The newest write in the entries that the device may hold and that left a
// device of this model, layout and size with this key (DeviceID or
// EnderecoModbus, DeviceKey.h); none when there is none. Where the index
// does not say what key a write left, its kept block and its changes tell
// (a file that cannot be read leaves its entry out).
std::optional<HistoryEntry> LastSavedWriteOf(const std::vector<HistoryEntry>& entries,
                                             const std::filesystem::path& folder, const DeviceIdentity& identity,
                                             std::uint32_t key);

// The values a write left: those of the block it replaced, with its changes.
std::vector<ParameterValue> ValuesLeftBy(const HistoryEntry& entry, std::span<const std::uint8_t> replaced);

// "StationAddress 7 no equipamento, 6 deixado pela gravação; ...": where the
// block differs from what the write left, parameter by parameter; the
// bytes outside them when only those differ; empty when the block is what
// it left.
std::string DifferencesFromWrite(const HistoryEntry& entry, std::span<const std::uint8_t> replaced,
                                 std::span<const std::uint8_t> block);
