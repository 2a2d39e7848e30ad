#pragma once

#include <cstdint>
#include <filesystem>

// A lock that the tool's programs take on a file of their own beside what
// they read or change together, held as long as the object lives: shared
// by readers, exclusive for one that changes it. The file is created when
// it is missing and never removed, so that every program locks the same
// file; a link in its place is refused (FileIsLink).
class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    // Waits until the lock is had. Raises FileError with the system's text.
    FileLock(const std::filesystem::path& path, Kind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    // The open file: a descriptor, or a Windows handle.
    std::intptr_t file_;
};
