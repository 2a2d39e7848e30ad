#include "LockFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
