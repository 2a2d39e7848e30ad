#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

// Writes all of content to the open file, brings it to the disk and closes
// the file, also when it fails. Raises FileError with the system's text
// (FileExists for a name already taken).
void WriteAndClose(HANDLE file, std::string_view content);
// Writes all of content at the file's position; the error number where it
// could not, else 0.
DWORD WriteAll(HANDLE file, std::string_view content);
// Raises FileError with the system's text for the error number,
// FileExists for a name already taken.
[[noreturn]] void FailWithSystemError(DWORD error);
// A new file beside path, made here and now under one of
// TemporaryNameBeside's names (returned in temporary), opened with the
// access given and shared as given. Raises FileError with the system's
// text.
HANDLE NewFileBeside(const std::filesystem::path& path, std::filesystem::path& temporary, DWORD access, DWORD share);
