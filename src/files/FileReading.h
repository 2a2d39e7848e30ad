#pragma once

#include "files/FileError.h"
#include "files/FilePaths.h"

#include <cstddef>
#include <filesystem>
#include <string>

// The whole file. Raises FileTooLarge beyond limit bytes, having read no
// more than one byte past it, and FileError with the system's text when the
// file cannot be read.
std::string ReadFileUpTo(const std::filesystem::path& path, std::size_t limit);
