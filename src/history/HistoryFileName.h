#pragma once

#include "transfer/TransferProgress.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The name of a kept block's file, for a person to find it by: when the
// write began, the model and the device's key,
// "2026-12-15_103012_KV38T-B_DeviceID1234.json"; "_2", "_3", ... before
// ".json" for a second write of the same device within the same second.
std::string HistoryFileName(std::time_t when, const DeviceIdentity& identity, std::optional<std::uint32_t> key,
                            int attempt);

// What such a name tells: the time as the index writes it ("2026-12-15
// 10:30:12"), the model, and the device's key (KeyOf the model)
// in the block kept where the name gives it; none for a name of another
// shape.
struct NamedInFile {
    std::string when;
    std::string model;
    std::optional<std::uint32_t> key;
};
std::optional<NamedInFile> ReadHistoryFileName(const std::string& name);

// Whether the index's name of a kept file names one in the history folder
// itself, on either system: not empty, not "." nor "..", no separator ("/",
// "\\"), no drive nor stream (":"), no NUL.
bool PlainFileName(std::string_view name);
