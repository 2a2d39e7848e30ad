#include "platform/serial/posix/PortLock.h"

#include "LockFile.h"
#include "platform/serial/SerialPortError.h"
#include "text/posix/ProgramName.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LeadsTo(const std::string& path, dev_t device)
{
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && S_ISCHR(target.st_mode) && target.st_rdev == device;
}

bool NamesDevice(const std::string& portName, dev_t device, const std::vector<std::string>& lastPartFolders)
{
    for (const std::string& path : LockNamePaths(portName, std::string(DeviceFolder), lastPartFolders))
        if (LeadsTo(path, device))
            return true;
    return false;
}

}

std::optional<pid_t> LockedElsewhere(const std::string& lockFolder, dev_t device,
                                     const std::vector<std::string>& lastPartFolders)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(lockFolder, error), end; !error && entry != end; entry.increment(error)) {
        const auto portName = LockedPortName(entry->path().filename().string());
        if (!portName)
            continue;
        const LockFile lock = LockFile::At(entry->path().string());
        if (lock.pid != ::getpid() && lock.OwnerAlive() && NamesDevice(*portName, device, lastPartFolders))
            return lock.pid;
    }
    return std::nullopt;
}

namespace {

bool WriteOwner(int fd)
{
    char content[16];
    const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(::getpid()));
    return length > 0 && ::write(fd, content, static_cast<std::size_t>(length)) == length;
}

// The names of the port's locks, the picked path's first; one where both
// give the same.
std::vector<std::string> LockNames(const std::string& pickedPath, const std::string& deviceNode)
{
    std::vector<std::string> names;
    const auto pickedName = LockFileName(pickedPath);
    const auto nodeName = LockFileName(deviceNode);
    if (pickedName && pickedName != nodeName)
        names.push_back(*pickedName);
    if (nodeName)
        names.push_back(*nodeName);
    return names;
}

// The process whose lock under a name of its own leads to the device, if
// another program's does. A name that is only a path's last part, as some
// programs write it, is also looked for beside the picked path and beside
// the node.
std::optional<pid_t> DeviceLockedElsewhere(const std::string& folder, const std::string& pickedPath,
                                           const std::string& deviceNode)
{
    struct stat node {};
    if (::stat(deviceNode.c_str(), &node) != 0 || !S_ISCHR(node.st_mode))
        return std::nullopt;
    namespace fs = std::filesystem;
    std::vector<std::string> beside { fs::path(deviceNode).parent_path().string() };
    std::error_code error;
    if (const fs::path picked = fs::absolute(pickedPath, error); !error)
        beside.push_back(picked.parent_path().string());
    return LockedElsewhere(folder, node.st_rdev, beside);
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

void PortLock::Take(const std::string& pickedPath, const std::string& deviceNode)
{
    RemoveLeftoverEntries(folder_);
    std::vector<std::string> free;
    for (const std::string& name : LockNames(pickedPath, deviceNode)) {
        switch (Check(name)) {
        case NameState::Free:
            free.push_back(name);
            break;
        case NameState::Occupied:
            break;
        case NameState::Held:
            Refuse(HolderOf(name));
        }
    }
    for (const std::string& name : free)
        if (!Create(name))
            Refuse(HolderOf(name));
    // Checked once this program's own locks are in place, so that of two
    // programs that lock the device under different names at the same time
    // one at least sees the other.
    if (const auto holder = DeviceLockedElsewhere(folder_, pickedPath, deviceNode))
        Refuse(*holder);
}

void PortLock::Refuse(pid_t holder)
{
    Release();
    std::optional<PortHolder> named;
    if (holder > 0)
        named = PortHolder { static_cast<int>(holder), ProgramName(holder) };
    throw SerialPortError::Locked(EBUSY, std::move(named));
}

pid_t PortLock::HolderOf(const std::string& name) const
{
    const LockFile lock = LockFile::At(folder_ + "/" + name);
    return lock.state == LockFile::State::NamesProcess ? lock.pid : 0;
}

PortLock::NameState PortLock::Check(const std::string& name)
{
    const LockFile lock = LockFile::At(folder_ + "/" + name);
    switch (lock.state) {
    case LockFile::State::Absent:
        return NameState::Free;
    case LockFile::State::Foreign:
        return NameState::Held;
    case LockFile::State::Unknown:
        // As where no lock can be written: the port goes without this one.
        return NameState::Occupied;
    case LockFile::State::NamesProcess:
        break;
    }
    // The port's own exclusive use decides between two users in this process.
    if (lock.pid == ::getpid())
        return NameState::Occupied;
    if (lock.OwnerAlive())
        return NameState::Held;
    switch (RemoveStaleLock(folder_, name)) {
    case StaleRemoval::Gone:
        return NameState::Free;
    case StaleRemoval::Replaced:
        return NameState::Held;
    case StaleRemoval::Stuck:
        break;
    }
    return NameState::Occupied;
}

bool PortLock::Create(const std::string& name)
{
    const PrivateEntry written = PrivateEntry::In(folder_);
    // Where the folder cannot be written the port goes without a lock file.
    if (written.fd < 0)
        return true;
    struct stat file {};
    const bool ready = ::fchmod(written.fd, 0644) == 0 && WriteOwner(written.fd) && ::fstat(written.fd, &file) == 0;
    ::close(written.fd);
    const std::string path = folder_ + "/" + name;
    const int linked = ready ? ::link(written.path.c_str(), path.c_str()) : -1;
    const int linkError = errno;
    ::unlink(written.path.c_str());
    if (linked != 0)
        // The name exists: another program took it since the check.
        return !(ready && linkError == EEXIST);

    // Two programs may race over one stale lock: the lock must be this one.
    const LockFile mine { LockFile::State::NamesProcess, ::getpid(), file.st_dev, file.st_ino };
    if (!LockFile::At(path).SameAs(mine))
        return false;
    taken_.push_back({ path, mine });
    return true;
}

void PortLock::Release() noexcept
{
    for (const Taken& taken : taken_)
        if (LockFile::At(taken.path).SameAs(taken.lock))
            ::unlink(taken.path.c_str());
    taken_.clear();
}
