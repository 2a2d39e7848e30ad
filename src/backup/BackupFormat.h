#pragma once

#include "config/ParameterValue.h"
#include "transfer/TransferProgress.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// A file that is no backup the tool restores, or cannot be read as one; the
// message names what is wrong, for the user.
class BackupRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A backup file the system could not read (not there, no permission): the
// message names the file and gives the system's text; the system's error
// goes with it, for texts in the tool's words.
class BackupUnreadable : public BackupRefused {
public:
    BackupUnreadable(const std::string& text, std::error_code systemError)
        : BackupRefused(text)
        , systemError_(systemError)
    {
    }

    const std::error_code& SystemError() const noexcept { return systemError_; }

private:
    std::error_code systemError_;
};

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
