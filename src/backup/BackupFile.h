#pragma once

#include "backup/BackupFormat.h"
#include "files/ReadableFile.h"
#include "transfer/TransferProgress.h"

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

// The largest block backup takes, so that every backup made can be restored.
inline constexpr std::size_t BackupBlockLimit = 256 * 1024;
// A larger file is no backup of this tool's in format version 2: the
// largest one written holds the block's hex (twice the block) and a few
// hundred bytes more.
inline constexpr std::size_t BackupFileLimit = 1024 * 1024;
// Format version 1, written by 1.01, knew no limit of the block; 1.01 read
// files of up to 16 MiB, and so does restore for that version.
inline constexpr std::size_t Version1FileLimit = 16 * 1024 * 1024;

// The file's text, JSON: format "kv38t-backup", formatVersion 2, model,
// version, layout, size, the block in lower-case hex, its blockCrc32, and
// the variant's parameters decoded for people to read.
std::string BackupText(const Backup& backup);

// Reads a file's text strictly, in format version 2 or in version 1 (no
// checksum): no NUL byte anywhere, the format and its version, a model and
// a layout this tool knows, a block of hex digits exactly size bytes long,
// and in version 2 its checksum, a block of at most BackupBlockLimit bytes
// and a text of at most BackupFileLimit; no key twice, no key the version
// does not have, and parameters exactly as the block decodes, since the
// block alone is restored. Raises BackupRefused naming what is wrong.
Backup ParseBackup(std::string_view text);

// ParseBackup of a file of at most Version1FileLimit bytes; BackupRefused
// names the file and what is wrong with it, or, as BackupUnreadable, why it
// cannot be read (a link, where links are refused, among them).
Backup LoadBackup(const std::filesystem::path& path, Links links = Links::Follow);

// Where a device and a block from elsewhere differ in model, layout or
// size, in the tool's Portuguese: "modelo KV38T-M no equipamento, KV38T-B
// no backup; layout 0 no equipamento, 1 no backup", with where naming the
// other ("no backup", "na gravação"); empty where they are of one kind, and
// a block of either fits the other.
std::string KindDifferences(const DeviceIdentity& device, const DeviceIdentity& other, const std::string& where);

// Why a backup's block is not written to the device, without a full stop:
// "O backup não serve para este equipamento (modelo KV38T-M no
// equipamento, KV38T-B no backup)"; empty where it fits.
std::string BackupMisfitText(const DeviceIdentity& device, const DeviceIdentity& backup);
