#pragma once

#include "files/ReadableFile.h"

#include <cstdint>
#include <filesystem>

// A plain file opened for reading alone, which other programs may meanwhile
// add to, replace or remove: what was read goes on being read from the file
// as it was opened.
class ReadOnlyFile : public ReadableFile {
public:
    // Raises FileIsLink for a link refused, FileError with the system's
    // text otherwise, also for a folder or a device.
    ReadOnlyFile(const std::filesystem::path& path, Links links);
    ~ReadOnlyFile() override;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    std::uint64_t Size() const override;
    std::size_t ReadAt(std::uint64_t at, char* into, std::size_t room) const override;

private:
    // A descriptor, or a Windows handle.
    std::intptr_t file_;
};
