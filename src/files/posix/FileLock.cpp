#include "files/FileLock.h"

#include "files/posix/DiskWrite.h"
#include "files/posix/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// For writing where it may be made; for reading alone where the folder or
// file is only readable, as a reader's is. Never through a link, which
// could make a file elsewhere.
int OpenLockFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

}

FileLock::FileLock(const std::filesystem::path& path, Kind kind)
{
    const int fd = OpenLockFile(path);
    if (fd < 0)
        FailToOpen(path, errno, Links::Refuse);
    while (::flock(fd, kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        FailWithSystemError(error);
    }
    file_ = fd;
}

FileLock::~FileLock()
{
    // Closing lets the lock go.
    ::close(static_cast<int>(file_));
}
