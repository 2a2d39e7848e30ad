#include "files/AtomicFile.h"

#include "files/NameBeside.h"
#include "files/posix/DiskWrite.h"
#include "text/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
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
            throw FileError(SystemErrorText(errno));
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

AtomicFile::AtomicFile(fs::path path)
    : path_(std::move(path))
    , file_(NewFileBeside(path_, temporary_))
{
}

AtomicFile::~AtomicFile()
{
    if (!pending_)
        return;
    ::close(static_cast<int>(file_));
    ::unlink(temporary_.c_str());
}

void AtomicFile::Write(std::string_view bytes)
{
    if (const int error = WriteAll(static_cast<int>(file_), bytes); error != 0)
        FailWithSystemError(error);
}

std::optional<std::string> AtomicFile::Commit(bool replace)
{
    pending_ = false;
    try {
        WriteAndClose(static_cast<int>(file_), {});
        if (!replace)
            RenameNoReplace(temporary_, path_);
        else if (::rename(temporary_.c_str(), path_.c_str()) != 0)
            FailWithSystemError(errno);
    } catch (...) {
        ::unlink(temporary_.c_str());
        throw;
    }
    if (const int error = SyncFolder(FolderOf(path_)); error != 0)
        return SystemErrorText(error);
    return std::nullopt;
}
