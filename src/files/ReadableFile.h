#pragma once

#include <cstddef>
#include <cstdint>

// Whether opening a file follows a symbolic link at its name (on Windows,
// any reparse point). Where links are refused, one there is never opened
// (FileIsLink): what the program reads or writes stays in the folder that
// the name is in.
enum class Links { Follow, Refuse };

// An open file read at any offset, a piece at a time, so that a reader
// need not hold it whole.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;

    virtual std::uint64_t Size() const = 0;
    // Fills up to room bytes at into from the offset at; how many, 0 at the
    // end. Raises FileError with the system's text.
    virtual std::size_t ReadAt(std::uint64_t at, char* into, std::size_t room) const = 0;
};
