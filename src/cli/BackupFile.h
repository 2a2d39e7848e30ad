#pragma once

#include "transfer/DeviceIdentity.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A device's whole configuration block and what the device reported with it.
struct Backup {
    DeviceIdentity identity;
    std::vector<std::uint8_t> block;
};

// A larger file is no backup of this tool's.
inline constexpr std::size_t BackupFileLimit = 16 * 1024 * 1024;

// The file's text, JSON: format "kv38t-backup", formatVersion 1, model,
// version, layout, size, the block in lower-case hex, and the variant's
// parameters decoded for people to read.
std::string BackupText(const Backup& backup);

// Reads a file's text strictly: the format and its version, a model and a
// layout this tool knows, a block of hex digits exactly size bytes long.
// Fields it does not know are ignored, and so are the parameters: the block
// alone is restored. Raises UsageError naming what is wrong.
Backup ParseBackup(std::string_view text);

// ParseBackup of a file of at most BackupFileLimit bytes; UsageError names the
// file and what is wrong with it, or why it cannot be read.
Backup LoadBackup(const std::filesystem::path& path);
