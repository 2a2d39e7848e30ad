#include "files/ExclusiveFile.h"

#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/posix/DiskWrite.h"
#include "files/posix/FileDescriptor.h"
#include "files/posix/FlockHolder.h"
#include "text/SystemErrorText.h"
#include "text/posix/ProgramName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(std::intptr_t file)
{
    return static_cast<int>(file);
}

[[noreturn]] void InUse(int fd)
{
    const int holder = FlockHolder(fd);
    ::close(fd);
    throw FileInUse(SystemErrorText(EWOULDBLOCK), holder, holder != 0 ? ProgramName(holder) : std::string());
}

void Sync(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL)
        FailWithSystemError(errno);
}

}

ExclusiveFile::ExclusiveFile(const std::filesystem::path& path, Links links)
{
    const int fd = OpenFile(path, O_RDWR | O_CREAT, links);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            InUse(fd);
        const int error = errno;
        ::close(fd);
        FailWithSystemError(error);
    }
    file_ = fd;
}

ExclusiveFile::~ExclusiveFile()
{
    ::close(Fd(file_));
}

std::uint64_t ExclusiveFile::Size() const
{
    struct stat file {};
    if (::fstat(Fd(file_), &file) != 0)
        FailWithSystemError(errno);
    return static_cast<std::uint64_t>(file.st_size);
}

std::size_t ExclusiveFile::ReadAt(std::uint64_t at, char* into, std::size_t room) const
{
    return ::ReadAt(Fd(file_), at, into, room);
}

std::string ExclusiveFile::ReadAll(std::size_t limit) const
{
    return ReadWholeFile(*this, limit);
}

void ExclusiveFile::Append(std::string_view bytes)
{
    const std::uint64_t before = Size();
    int error = ::lseek(Fd(file_), static_cast<off_t>(before), SEEK_SET) < 0 ? errno : WriteAll(Fd(file_), bytes);
    if (error == 0 && ::fsync(Fd(file_)) != 0 && errno != EINVAL)
        error = errno;
    if (error == 0)
        return;
    // What went in of a line that could not go whole is taken out again;
    // where even that fails, the reader of the file finds a cut line at its
    // end, which it sets aside.
    if (::ftruncate(Fd(file_), static_cast<off_t>(before)) == 0)
        ::fsync(Fd(file_));
    FailWithSystemError(error);
}

void ExclusiveFile::CutTo(std::uint64_t size)
{
    if (::ftruncate(Fd(file_), static_cast<off_t>(size)) != 0)
        FailWithSystemError(errno);
    Sync(Fd(file_));
}
