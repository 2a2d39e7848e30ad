#pragma once

#include "config/ParameterValue.h"
#include "history/WriteEnding.h"
#include "transfer/DeviceIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A parameter that the write changed.
struct ParameterChange {
    std::string name;
    std::optional<std::uint32_t> before;
    std::optional<std::uint32_t> after;
};

// The parameters whose values differ between a block's decoded parameters
// and another's of the same variant, in the variant's order.
std::vector<ParameterChange> ChangesBetween(const std::vector<ParameterValue>& was,
                                            const std::vector<ParameterValue>& is);

// One write that the history kept: a line of its index.
struct HistoryEntry {
    // Local time, "2026-12-15 10:30:12".
    std::string when;
    // "KV38T2xxConfig", "kv38t set", ...
    std::string program;
    std::string port;
    DeviceIdentity identity;
    std::optional<std::uint32_t> deviceIdBefore;
    // What the device holds after the write: the one written, or, where the
    // write saved nothing, the one before.
    std::optional<std::uint32_t> deviceIdAfter;
    std::vector<ParameterChange> changes;
    WriteEnding ending = WriteEnding::Unfinished;
    // For people: the failed step and why, where a run stopped, the restart.
    std::string detail;
    // The CRC-32 of the block written, as a backup file keeps its own (8
    // lower-case hex digits).
    std::string writtenCrc32;
    // The backup file of the block the write replaced, in the history
    // folder: a plain name in it; empty where the index names none.
    std::string file;
    // What the index gave as the file where that is no plain name in the
    // folder ("../x", a path, a drive, empty): never opened nor removed.
    std::optional<std::string> refusedFile;
};
