#pragma once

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
