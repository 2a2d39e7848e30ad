#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Parses a backup file's text as JSON, strictly: no key twice in one
// object, anywhere, and nothing nested deeper than a backup nests (an
// object holding the parameters' object). Both are refused as soon as the
// parser meets them; the library alone would keep the last of two keys
// without a word. Raises BackupRefused naming what is wrong.
nlohmann::ordered_json ParseBackupJson(std::string_view text);
