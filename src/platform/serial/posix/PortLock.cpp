#include "PortLock.h"

#include "LockFileName.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// EPERM: the process exists but belongs to someone else.
bool Alive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the lock a process that is gone left, unless another program
// replaced it meanwhile; false when it cannot be removed (another user's
// file in the sticky lock folder).
bool RemoveStale(const std::string& path, const LockFile& stale)
{
    if (!LockFile::At(path).SameAs(stale))
        return true;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool WriteOwner(int fd)
{
    char content[16];
    const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(::getpid()));
    return length > 0 && ::write(fd, content, static_cast<std::size_t>(length)) == length;
}

}

PortLock::PortLock(std::string folder)
    : folder_(std::move(folder))
{
}

PortLock::~PortLock()
{
    Release();
}

int PortLock::Take(const std::string& pickedPath, const std::string& deviceNode)
{
    const auto pickedName = LockFileName(pickedPath);
    const auto nodeName = LockFileName(deviceNode);
    if (pickedName && pickedName != nodeName && Check(*pickedName) == NameState::Held)
        return EBUSY;
    if (!nodeName)
        return 0;
    switch (Check(*nodeName)) {
    case NameState::Free:
        return Create(*nodeName);
    case NameState::Occupied:
        return 0;
    case NameState::Held:
        break;
    }
    return EBUSY;
}

PortLock::NameState PortLock::Check(const std::string& name)
{
    const std::string path = folder_ + "/" + name;
    const LockFile lock = LockFile::At(path);
    switch (lock.state) {
    case LockFile::State::Absent:
        return NameState::Free;
    case LockFile::State::Foreign:
        return NameState::Held;
    case LockFile::State::NamesProcess:
        break;
    }
    // The port's own exclusive use decides between two users in this process.
    if (lock.pid == ::getpid())
        return NameState::Occupied;
    if (Alive(lock.pid))
        return NameState::Held;
    return RemoveStale(path, lock) ? NameState::Free : NameState::Occupied;
}

int PortLock::Create(const std::string& name)
{
    std::string temporary = folder_ + "/LTMP.kv38t.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // Where the folder cannot be written the port goes without a lock file.
    if (fd < 0)
        return 0;
    struct stat written {};
    const bool ready = ::fchmod(fd, 0644) == 0 && WriteOwner(fd) && ::fstat(fd, &written) == 0;
    ::close(fd);
    const std::string path = folder_ + "/" + name;
    const int linked = ready ? ::link(temporary.c_str(), path.c_str()) : -1;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0)
        // The name exists: another program took it since the check.
        return ready && linkError == EEXIST ? EBUSY : 0;

    // Two programs may race over one stale lock: the lock must be this one.
    const LockFile mine { LockFile::State::NamesProcess, ::getpid(), written.st_dev, written.st_ino };
    if (!LockFile::At(path).SameAs(mine))
        return EBUSY;
    path_ = path;
    taken_ = mine;
    return 0;
}

void PortLock::Release() noexcept
{
    if (path_.empty())
        return;
    if (LockFile::At(path_).SameAs(taken_))
        ::unlink(path_.c_str());
    path_.clear();
}
