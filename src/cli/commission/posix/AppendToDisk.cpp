/*
 * Appends bytes to a file, created if need be, and returns only once fsync has succeeded; a
 * failure part way leaves in the file what was already written.
 */
#include "cli/commission/AppendToDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(int fd)
{
    // Taken before close, which may change errno.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    throw FileError(std::strerror(error));
}

}

void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(fd);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(fd);
        // A write may take only part: of 100 bytes with 60 written, the last 40 go in the next
        // round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0)
        Fail(fd);
    // Does not go through Fail, which would close the descriptor a second time.
    if (::close(fd) != 0)
        throw FileError(std::strerror(errno));
}
