#pragma once

#include <filesystem>
#include <string_view>

// The index's files in the history folder.
namespace IndexFiles {

inline constexpr const char* Index = "historico.csv";
// Locked around every change of the index, and shared by its readers.
inline constexpr const char* Lock = "historico.lock";

// Adds the line at the index's end, its head first where the index is new
// or empty; an empty line only makes the index, or shows that it can be
// written. The caller holds the lock. Raises FileError.
void AddToIndex(const std::filesystem::path& folder, std::string_view line);

}
