/*
 * Writes through POSIX descriptors and turns errno values into exceptions. WriteAll and SyncFolder
 * return the error number, so that callers can clean up first, while WriteAndClose and
 * NewFileBeside raise through FailWithSystemError.
 */
#include "files/posix/DiskWrite.h"

#include "files/FileError.h"
#include "files/NameBeside.h"
#include "text/SystemText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write may take only part of the bytes; the next round goes on with the rest.
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void WriteAndClose(int fd, std::string_view content)
{
    // With empty content this writes nothing and goes straight to the sync, as AtomicFile's Commit
    // uses it.
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed whatever failed before, and the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        FailWithSystemError(error);
}

void FailWithSystemError(int error)
{
    const std::error_code code(error, std::system_category());
    if (error == EEXIST)
        throw FileExists(SystemErrorText(error), code);
    throw FileError(SystemErrorText(error), code);
}

int NewFileBeside(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    int fd = -1;
    temporary = CreateBeside(path, EEXIST, [&fd](const std::filesystem::path& name) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return true;
        // Only a taken name is worth another try; any other error leaves CreateBeside as an
        // exception, and no descriptor is open then.
        if (errno != EEXIST)
            FailWithSystemError(errno);
        return false;
    });
    return fd;
}

int SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a folder; the file itself is on the disk.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    // The number was saved before close, which may change errno.
    return error;
}
