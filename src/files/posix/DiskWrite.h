#pragma once

#include <filesystem>
#include <string_view>

// Writes all of content to the open file, brings it to the disk and closes
// the file, also when it fails. Raises FileError with the system's text
// (FileExists for EEXIST).
void WriteAndClose(int fd, std::string_view content);
// Writes all of content at the file's position; the error number where it
// could not, else 0.
int WriteAll(int fd, std::string_view content);
// Raises FileError with the system's text for the error number,
// FileExists for EEXIST.
[[noreturn]] void FailWithSystemError(int error);
// A new file beside path, for reading and writing, under one of
// TemporaryNameBeside's names (returned in temporary): created
// exclusively, never through a link, with the permissions new files get
// here. Raises FileError with the system's text.
int NewFileBeside(const std::filesystem::path& path, std::filesystem::path& temporary);
// Brings the folder's entries to the disk, so that a rename in it survives
// a crash; the system's error number where it cannot, else 0.
int SyncFolder(const std::filesystem::path& folder);
