#include "files/AtomicFile.h"

#include "files/NameBeside.h"
#include "files/posix/DiskWrite.h"
#include "text/SystemText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Renames without replacing, checked in the same step: by the rename itself
// where the file system can, else by a hard link, which fails just as
// atomically when the name is taken.
void RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        FailWithSystemError(errno);
    if (::link(from.c_str(), to.c_str()) != 0)
        FailWithSystemError(errno);
    ::unlink(from.c_str());
}

}

AtomicFile::AtomicFile(fs::path path)
    : path_(std::move(path))
    , file_(NewFileBeside(path_, temporary_))
{
}

AtomicFile::~AtomicFile()
{
    if (!pending_)
        return;
    ::close(static_cast<int>(file_));
    ::unlink(temporary_.c_str());
}

void AtomicFile::Write(std::string_view bytes)
{
    if (const int error = WriteAll(static_cast<int>(file_), bytes); error != 0)
        FailWithSystemError(error);
}

std::optional<std::error_code> AtomicFile::Commit(bool replace)
{
    pending_ = false;
    try {
        WriteAndClose(static_cast<int>(file_), {});
        if (!replace)
            RenameNoReplace(temporary_, path_);
        else if (::rename(temporary_.c_str(), path_.c_str()) != 0)
            FailWithSystemError(errno);
    } catch (...) {
        ::unlink(temporary_.c_str());
        throw;
    }
    if (const int error = SyncFolder(FolderOf(path_)); error != 0)
        return std::error_code(error, std::system_category());
    return std::nullopt;
}
