#pragma once

#include "files/FileError.h"
#include "files/FilePaths.h"
#include "files/ReadableFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

// The whole file. Raises FileTooLarge beyond limit bytes, having read no
// more than one byte past it, and FileError with the system's text when the
// file cannot be read.
std::string ReadFileUpTo(const std::filesystem::path& path, std::size_t limit);
// The whole open file, read from its start. Raises FileTooLarge beyond
// limit bytes, having read no more than one byte past it.
std::string ReadWholeFile(const ReadableFile& file, std::size_t limit);
// The whole of what read gives, chunk after chunk: read fills up to room
// bytes at into and returns how many, 0 at the end, raising what it must.
// Raises FileTooLarge beyond limit bytes, having read no more than one byte
// past it.
std::string ReadUpTo(std::size_t limit, const std::function<std::size_t(char* into, std::size_t room)>& read);
