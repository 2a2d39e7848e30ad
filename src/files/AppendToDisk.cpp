/*
 * Appends through a temporary ExclusiveFile, destroyed when the statement ends.
 */
#include "files/AppendToDisk.h"

#include "files/ExclusiveFile.h"

void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    ExclusiveFile(path).Append(bytes);
}
