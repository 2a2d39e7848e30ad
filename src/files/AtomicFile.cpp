/*
 * Writes content through a local AtomicFile; an exception before Commit leaves path untouched.
 */
#include "files/AtomicFile.h"

std::optional<std::error_code> WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                                   bool replace)
{
    AtomicFile file(path);
    file.Write(content);
    return file.Commit(replace);
}
