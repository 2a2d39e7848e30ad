#pragma once

#include "files/FileError.h"

#include <filesystem>
#include <string_view>

// Adds bytes at the end of the file, creating it when it is not there, and
// brings them to the disk before returning, so that a line added survives a
// crash or a pulled plug that follows; a line that cannot go whole is taken
// out again. Programs that share the file hold a FileLock around it. Raises
// FileError with the system's text.
void AppendToDisk(const std::filesystem::path& path, std::string_view bytes);
