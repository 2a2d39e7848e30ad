#pragma once

#include "files/FileError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// A file written a piece at a time into a new file beside path, flushed to
// the disk, then renamed into place by Commit, so that path holds either
// what it held before or all that was written, also after a crash. Where
// anything fails, or the object goes without Commit, the new file is
// removed and path left as it was.
class AtomicFile {
public:
    // Makes the new file. Raises FileError with the system's text.
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Raises FileError with the system's text.
    void Write(std::string_view bytes);
    // Puts the file in path's place. Without replace an existing path is
    // left alone (FileExists), checked in the same step as the rename.
    // Raises FileError with the system's text. Once the file is complete in
    // its place, the folder is brought to the disk too, so that the new
    // name survives a crash; where that fails (a folder the user may write
    // but not read) the system's error is returned: the file is there and
    // whole, only its name is not yet safe from a crash.
    std::optional<std::error_code> Commit(bool replace);

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    // A descriptor, or a Windows handle.
    std::intptr_t file_;
    // Made and not committed: removed when the object goes.
    bool pending_ = true;
};

// The whole content at once, as AtomicFile writes it.
inline std::optional<std::error_code> WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                                          bool replace)
{
    AtomicFile file(path);
    file.Write(content);
    return file.Commit(replace);
}
