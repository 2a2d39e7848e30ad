#pragma once

#include "files/ReadableFile.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

// CreateFileW of the path; where links are refused, the name itself is
// opened (FILE_FLAG_OPEN_REPARSE_POINT) and a symbolic link, junction or
// any other reparse point there raises FileIsLink. INVALID_HANDLE_VALUE
// with GetLastError() set for any other failure.
HANDLE OpenFileHandle(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition, Links links);
// Up to room bytes at the offset; how many, 0 at the end. Raises FileError
// with the system's text.
std::size_t ReadAt(HANDLE file, std::uint64_t at, char* into, std::size_t room);
