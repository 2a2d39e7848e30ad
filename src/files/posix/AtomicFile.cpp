#include "files/AtomicFile.h"

#include "files/NameBeside.h"
#include "files/posix/DiskWrite.h"
#include "text/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Renames without replacing, checked in the same step: by the rename itself
// where the file system can, else by a hard link, which fails just as
// atomically when the name is taken.
void RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        FailWithSystemError(errno);
    if (::link(from.c_str(), to.c_str()) != 0)
        FailWithSystemError(errno);
    ::unlink(from.c_str());
}

}

std::optional<std::string> WriteFileAtomically(const fs::path& path, std::string_view content, bool replace)
{
    fs::path temporary;
    const int fd = NewFileBeside(path, temporary);
    try {
        WriteAndClose(fd, content);
        if (!replace)
            RenameNoReplace(temporary, path);
        else if (::rename(temporary.c_str(), path.c_str()) != 0)
            FailWithSystemError(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (const int error = SyncFolder(FolderOf(path)); error != 0)
        return SystemErrorText(error);
    return std::nullopt;
}
