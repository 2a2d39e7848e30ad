#include "files/ReadOnlyFile.h"

#include "files/posix/DiskWrite.h"
#include "files/posix/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(std::intptr_t file)
{
    return static_cast<int>(file);
}

// Why the open file is none to read: 0 for a plain file.
int NotPlain(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return errno;
    if (S_ISDIR(file.st_mode))
        return EISDIR;
    return S_ISREG(file.st_mode) ? 0 : EINVAL;
}

}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, Links links)
{
    // Without waiting, so that a pipe put in the file's place cannot hold
    // the program.
    const int fd = OpenFile(path, O_RDONLY | O_NONBLOCK, links);
    if (const int error = NotPlain(fd); error != 0) {
        ::close(fd);
        FailWithSystemError(error);
    }
    file_ = fd;
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::close(Fd(file_));
}

std::uint64_t ReadOnlyFile::Size() const
{
    struct stat file {};
    if (::fstat(Fd(file_), &file) != 0)
        FailWithSystemError(errno);
    return static_cast<std::uint64_t>(file.st_size);
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t at, char* into, std::size_t room) const
{
    return ::ReadAt(Fd(file_), at, into, room);
}
