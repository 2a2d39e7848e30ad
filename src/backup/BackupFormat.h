#pragma once

#include "config/ParameterValue.h"
#include "transfer/TransferProgress.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Parses a backup file's text as JSON, strictly: no key twice in one
// object, anywhere, and nothing nested deeper than a backup nests (an
// object holding the parameters' object). Both are refused as soon as the
// parser meets them; the library alone would keep the last of two keys
// without a word. Raises BackupRefused naming what is wrong.
nlohmann::ordered_json ParseBackupJson(std::string_view text);

// The JSON the results and the backup files share: fields in a fixed order,
// and the text they are written as.

// "model", "version", "layout", "size".
void AddIdentity(nlohmann::ordered_json& object, const DeviceIdentity& identity);
// {NAME: number}; null for a parameter the block is too short to hold.
nlohmann::ordered_json ParametersJson(const std::vector<ParameterValue>& values);
// Indented, UTF-8, a line end after it; every control character in a text
// escaped, U+007F and U+0080-U+009F included.
std::string JsonText(const nlohmann::ordered_json& value);

// "0a1b": two lower-case hex digits a byte, nothing between them.
std::string ToHexText(std::span<const std::uint8_t> bytes);
// Pairs of hex digits in either case and nothing else; none otherwise.
std::optional<std::vector<std::uint8_t>> FromHexText(std::string_view text);

// The CRC-32 of the bytes as zlib's crc32() computes it, as 8 lower-case
// hex digits: what a backup file keeps beside its block, so that a block
// altered by hand or damaged on the way is never written to a device.
std::string BlockCrc32Text(std::span<const std::uint8_t> bytes);
