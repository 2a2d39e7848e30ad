#include "platform/serial/posix/LockFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view LockPrefix = "LCK..";

}

std::optional<std::string> LockFileName(const std::string& portPath)
{
    const std::string path = std::filesystem::path(portPath).lexically_normal().string();
    const std::string dev = std::string(DeviceFolder) + "/";
    if (!path.starts_with(dev) || path.size() == dev.size() || path.back() == '/')
        return std::nullopt;
    std::string name = path.substr(dev.size());
    std::replace(name.begin(), name.end(), '/', '_');
    return std::string(LockPrefix) + name;
}

std::optional<std::string> LockedPortName(std::string_view fileName)
{
    if (!fileName.starts_with(LockPrefix) || fileName.size() == LockPrefix.size())
        return std::nullopt;
    return std::string(fileName.substr(LockPrefix.size()));
}

namespace {

bool IsFileName(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string_view::npos;
}

bool IsFolder(const std::string& path)
{
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

// Adds folder/rest and, for each '_' in rest whose part before it is a
// folder in folder, what the part after it gives in that folder.
void FollowDown(const std::string& folder, std::string_view rest, std::vector<std::string>& paths)
{
    if (IsFileName(rest))
        paths.push_back(folder + "/" + std::string(rest));
    for (auto cut = rest.find('_'); cut != std::string_view::npos; cut = rest.find('_', cut + 1)) {
        const std::string_view part = rest.substr(0, cut);
        const std::string below = folder + "/" + std::string(part);
        if (IsFileName(part) && IsFolder(below))
            FollowDown(below, rest.substr(cut + 1), paths);
    }
}

}

std::vector<std::string> LockNamePaths(const std::string& name, const std::string& deviceFolder,
                                       const std::vector<std::string>& lastPartFolders)
{
    std::vector<std::string> paths;
    if (!IsFileName(name))
        return paths;
    FollowDown(deviceFolder, name, paths);
    for (const char* links : { "/serial/by-id", "/serial/by-path" })
        paths.push_back(deviceFolder + links + "/" + name);
    for (const std::string& folder : lastPartFolders)
        paths.push_back(folder + "/" + name);
    return paths;
}

namespace {

// A lock holds ten digits and a line break; anything much longer is no lock.
constexpr std::size_t ReadLimit = 64;

LockFile Foreign()
{
    return { LockFile::State::Foreign };
}

}

std::optional<pid_t> LockOwner(std::string_view content)
{
    constexpr std::string_view blanks = " \t\n";
    const auto start = content.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto token = content.substr(start, content.find_first_of(blanks, start) - start);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), pid);
    if (error != std::errc() || end != token.data() + token.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

LockFile LockFile::At(const std::string& path)
{
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? LockFile {} : LockFile { State::Unknown };
    if (!S_ISREG(entry.st_mode))
        return Foreign();

    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? LockFile {} : Foreign();
    struct stat opened {};
    char content[ReadLimit];
    ssize_t n = -1;
    // The entry may have been replaced since lstat.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == entry.st_ino
        && opened.st_dev == entry.st_dev)
        n = ::read(fd, content, sizeof content);
    ::close(fd);
    if (n < 0)
        return Foreign();
    const auto pid = LockOwner(std::string_view(content, static_cast<std::size_t>(n)));
    if (!pid)
        return Foreign();
    return { State::NamesProcess, *pid, opened.st_dev, opened.st_ino };
}

bool LockFile::SameAs(const LockFile& other) const
{
    return state == State::NamesProcess && other.state == State::NamesProcess && pid == other.pid
        && device == other.device && inode == other.inode;
}

bool LockFile::OwnerAlive() const
{
    return state == State::NamesProcess && ProcessRuns(pid);
}

bool ProcessRuns(pid_t pid)
{
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

namespace {

constexpr std::string_view PrivatePrefix = "LTMP.kv38t.";

// Whether the entry is a leftover: the process that made it is gone (its
// number is in the name), or, for a name of the form without it, which
// older versions made, the lock it holds names a process that is gone.
bool Leftover(const std::string& folder, std::string_view name)
{
    name.remove_prefix(PrivatePrefix.size());
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) {
        const LockFile held = LockFile::At(folder + "/" + std::string(PrivatePrefix) + std::string(name));
        return held.state == LockFile::State::NamesProcess && !held.OwnerAlive();
    }
    const auto maker = LockOwner(name.substr(0, dot));
    return maker && !ProcessRuns(*maker);
}

}

PrivateEntry PrivateEntry::In(const std::string& folder)
{
    PrivateEntry entry { folder + "/" + std::string(PrivatePrefix) + std::to_string(::getpid()) + ".XXXXXX" };
    entry.fd = ::mkostemp(entry.path.data(), O_CLOEXEC);
    return entry;
}

void RemoveLeftoverEntries(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (name.starts_with(PrivatePrefix) && Leftover(folder, name))
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(listing);
}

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
