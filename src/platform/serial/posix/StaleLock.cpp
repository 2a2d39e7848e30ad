#include "StaleLock.h"

#include "LockFile.h"
#include "PrivateEntry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StaleRemoval RemoveStaleLock(const std::string& folder, const std::string& name)
{
    const PrivateEntry aside = PrivateEntry::In(folder);
    if (aside.fd < 0)
        return StaleRemoval::Stuck;
    ::close(aside.fd);
    const std::string path = folder + "/" + name;
    if (::rename(path.c_str(), aside.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(aside.path.c_str());
        return error == ENOENT ? StaleRemoval::Gone : StaleRemoval::Stuck;
    }

    const LockFile moved = LockFile::At(aside.path);
    if (moved.state == LockFile::State::NamesProcess && !moved.OwnerAlive()) {
        ::unlink(aside.path.c_str());
        return StaleRemoval::Gone;
    }
    // Back under its name. Where yet another program has taken the name
    // since, the port is held all the same and the moved file is of no use;
    // where it cannot go back at all, it is left where it is rather than
    // lost.
    if (::renameat2(AT_FDCWD, aside.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0 && errno == EEXIST)
        ::unlink(aside.path.c_str());
    return StaleRemoval::Replaced;
}
