#pragma once

#include "files/ReadableFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// open(2) of the path, close-on-exec, with O_NOFOLLOW where links are
// refused: a link there raises FileIsLink, any other failure FileError with
// the system's text.
int OpenFile(const std::filesystem::path& path, int flags, Links links);
// Raises what OpenFile raises for the open's error number.
[[noreturn]] void FailToOpen(const std::filesystem::path& path, int error, Links links);
// pread(2) of up to room bytes at the offset; how many, 0 at the end.
// Raises FileError with the system's text.
std::size_t ReadAt(int fd, std::uint64_t at, char* into, std::size_t room);
