/*
 * Finds who else has locked a device by going from each lock's file name to a port name, from that
 * to candidate paths, and from those to a device number. The first live owner that matches ends
 * the search.
 */
#include "LockedElsewhere.h"

#include "LockFile.h"
#include "LockFileName.h"
#include "LockNamePaths.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LeadsTo(const std::string& path, dev_t device)
{
    // stat follows links, so a link matches through the node it leads to; st_rdev is that node's
    // own device number, st_dev its file system's.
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
    // A folder that fails to open or to advance sets error instead of throwing, which ends the
    // loop.
    for (fs::directory_iterator entry(lockFolder, error), end; !error && entry != end; entry.increment(error)) {
        const auto portName = LockedPortName(entry->path().filename().string());
        if (!portName)
            continue;
        const LockFile lock = LockFile::At(entry->path().string());
        // The path lookup comes last because it may stat many files for one lock.
        if (lock.pid != ::getpid() && lock.OwnerAlive() && NamesDevice(*portName, device, lastPartFolders))
            return lock.pid;
    }
    return std::nullopt;
}
