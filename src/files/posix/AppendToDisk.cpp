/*
 * Opens or creates the file so that each write lands at its end; WriteAndClose syncs and closes
 * it.
 */
#include "files/AppendToDisk.h"

#include "files/posix/DiskWrite.h"

#include <cerrno>
#include <fcntl.h>

void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        FailWithSystemError(errno);
    WriteAndClose(fd, bytes);
}
