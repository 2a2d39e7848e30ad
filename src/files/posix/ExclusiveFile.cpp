#include "files/ExclusiveFile.h"

#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/NameBeside.h"
#include "files/posix/DiskWrite.h"
#include "files/posix/FileDescriptor.h"
#include "files/posix/FlockHolder.h"
#include "text/SystemText.h"
#include "text/posix/ProgramName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tries to open the file again where another holder put a new file in its
// place after it was opened here; a file system whose file numbers do not
// stay put gets no more tries than these.
constexpr int OpenAttempts = 10;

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

// The error number where the file cannot be brought to the disk, else 0.
int SyncError(int fd)
{
    return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

void Sync(int fd)
{
    if (const int error = SyncError(fd); error != 0)
        FailWithSystemError(error);
}

void Lock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            InUse(fd);
        const int error = errno;
        ::close(fd);
        FailWithSystemError(error);
    }
}

// Whether the open file is the one the path names.
bool Named(int fd, const fs::path& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

// The new file gets the old one's permissions, where they differ.
int KeepMode(int from, int to)
{
    struct stat old {};
    struct stat made {};
    if (::fstat(from, &old) != 0 || ::fstat(to, &made) != 0)
        return errno;
    if ((old.st_mode & 07777) != (made.st_mode & 07777) && ::fchmod(to, old.st_mode & 07777) != 0)
        return errno;
    return 0;
}

}

ExclusiveFile::ExclusiveFile(const std::filesystem::path& path, Links links)
    : path_(path)
{
    for (int attempt = 1;; ++attempt) {
        const int fd = OpenFile(path, O_RDWR | O_CREAT, links);
        Lock(fd);
        // The holder before may have put a new file in its place (Replace)
        // and let the old one go after it was opened here: a lock on a file
        // that is no longer there holds nothing.
        if (attempt == OpenAttempts || Named(fd, path)) {
            file_ = fd;
            return;
        }
        ::close(fd);
    }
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

void ExclusiveFile::Replace(std::string_view content)
{
    // The file itself where the path is a link to it, so that the link stays.
    std::error_code resolving;
    const fs::path target = fs::canonical(path_, resolving);
    if (resolving)
        FailWithSystemError(resolving.value());
    fs::path temporary;
    const int fd = NewFileBeside(target, temporary);
    int error = KeepMode(Fd(file_), fd);
    if (error == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    if (error == 0)
        error = WriteAll(fd, content);
    if (error == 0)
        error = SyncError(fd);
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        FailWithSystemError(error);
    }
    ::close(Fd(file_));
    file_ = fd;
    if (const int folder = SyncFolder(FolderOf(target)); folder != 0)
        FailWithSystemError(folder);
}
