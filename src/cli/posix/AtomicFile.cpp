#include "cli/output/AtomicFile.h"

#include "cli/output/NameBeside.h"
#include "platform/serial/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int NameAttempts = 100;

[[noreturn]] void Fail(int error)
{
    if (error == EEXIST)
        throw FileExists(SystemErrorText(error));
    throw FileError(SystemErrorText(error));
}

// A new file beside path: created exclusively, never through a link, with
// the permissions new files get here.
int CreateBeside(const fs::path& path, fs::path& temporary)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = TemporaryNameBeside(path, random());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            throw FileError(SystemErrorText(errno));
    }
    throw FileError(SystemErrorText(EEXIST));
}

void WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(errno);
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Writes the file and brings it to the disk; closes it in any case.
void WriteAndClose(int fd, std::string_view content)
{
    int error = 0;
    try {
        WriteAll(fd, content);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Fail(error);
}

// Renames without replacing, checked in the same step: by the rename itself
// where the file system can, else by a hard link, which fails just as
// atomically when the name is taken.
void RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        Fail(errno);
    if (::link(from.c_str(), to.c_str()) != 0)
        Fail(errno);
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
    const int fd = CreateBeside(path, temporary);
    try {
        WriteAndClose(fd, content);
        if (!replace)
            RenameNoReplace(temporary, path);
        else if (::rename(temporary.c_str(), path.c_str()) != 0)
            Fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (const int error = SyncFolder(FolderOf(path)); error != 0)
        return SystemErrorText(error);
    return std::nullopt;
}
