/*
 * Opens and reads files by descriptor for the POSIX file classes, with failures raised as
 * exceptions.
 */
#include "files/posix/FileDescriptor.h"

#include "files/FileError.h"
#include "files/posix/DiskWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenFile(const std::filesystem::path& path, int flags, Links links)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0), 0666);
    if (fd < 0)
        FailToOpen(path, errno, links);
    return fd;
}

void FailToOpen(const std::filesystem::path& path, int error, Links links)
{
    // O_NOFOLLOW fails with ELOOP on a link, as a loop further up does.
    struct stat name {};
    // ELOOP alone does not tell a link at the name from a loop among its folders, so lstat looks
    // at the name itself.
    if (error == ELOOP && links == Links::Refuse && ::lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode))
        RefuseLink(path);
    FailWithSystemError(error);
}

std::size_t ReadAt(int fd, std::uint64_t at, char* into, std::size_t room)
{
    for (;;) {
        // pread leaves the descriptor's position alone, so reads do not disturb where WriteAll
        // writes next. It may return fewer bytes than room before the end.
        const ssize_t n = ::pread(fd, into, room, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailWithSystemError(errno);
        return static_cast<std::size_t>(n);
    }
}
