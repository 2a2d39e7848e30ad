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

// A new file beside path: created exclusively, never through a link, with
// the permissions new files get here.
int NewFileBeside(const fs::path& path, fs::path& temporary)
{
    int fd = -1;
    temporary = CreateBeside(path, EEXIST, [&fd](const fs::path& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return true;
        if (errno != EEXIST)
            FailWithSystemError(errno);
        return false;
    });
    return fd;
}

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

// The rename reaches the disk with its folder; the system's error number
// when it cannot be made to.
int SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a folder; the file itself is on the disk.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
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
