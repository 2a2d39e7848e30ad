#pragma once

#include "files/FileError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Writes content to path so that path holds either what it held before or
// all of content, also after a crash: into a new file beside it, flushed to
// the disk, then renamed into place. Without replace an existing path is
// left alone (FileExists), checked in the same step as the rename. Raises
// FileError with the system's text; no temporary file is left behind.
// Once the file is complete in its place, the folder is brought to the disk
// too, so that the new name survives a crash; where that fails (a folder
// the user may write but not read) the system's text is returned: the file
// is there and whole, only its name is not yet safe from a crash.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                               bool replace);
