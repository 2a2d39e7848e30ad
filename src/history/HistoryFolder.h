#pragma once

#include <filesystem>

// The user's history folder: the one KV38T_HISTORY names where it is set;
// else on Linux $XDG_DATA_HOME/kv38t/historico (~/.local/share/kv38t/
// historico), on Windows %LOCALAPPDATA%\KV38T2xxConfig\historico. Raises
// FileError when the system tells no place for a user's data.
std::filesystem::path HistoryFolder();
