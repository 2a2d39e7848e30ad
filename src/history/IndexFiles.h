#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The index's files in the history folder.
namespace IndexFiles {

inline constexpr const char* Index = "historico.csv";
// Locked around every change of the index, and shared by its readers.
inline constexpr const char* Lock = "historico.lock";
// Where a line cut short at the index's end is set aside, after those set
// aside before, for a person to look at.
inline constexpr const char* CutLines = "historico.csv.cortada";

// Adds the line at the index's end, its head first where the index is new
// or empty; an empty line only makes the index, or shows that it can be
// written. A record cut short at the end (CutLineStart) is first set aside
// into CutLines, so that no line is ever added to it. The caller holds the
// lock. Returns the file the cut line went into, where there was one.
// Raises FileError; FileIsLink for a link in the place of the index or of
// CutLines.
std::optional<std::filesystem::path> AddToIndex(const std::filesystem::path& folder, std::string_view line);

}
