#include "files/posix/DiskWrite.h"

#include "files/FileError.h"
#include "text/SystemErrorText.h"

#include <cerrno>
#include <unistd.h>

int WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void WriteAndClose(int fd, std::string_view content)
{
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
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
