#pragma once

#include "FileError.h"

#include <filesystem>
#include <string_view>

// Writes content to path so that path holds either what it held before or
// all of content, also after a crash: into a new file beside it, flushed to
// the disk, then renamed into place. Without replace an existing path is
// left alone (FileExists), checked in the same step as the rename. Raises
// FileError with the system's text; no temporary file is left behind.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content, bool replace);
