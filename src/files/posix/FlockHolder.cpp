#include "files/posix/FlockHolder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// "fe:00:1140288": the device's major and minor number in hex, the inode in
// decimal, as /proc/locks names a file.
std::string FileKey(const struct stat& file)
{
    std::ostringstream key;
    key << std::hex << major(file.st_dev) << ':' << minor(file.st_dev) << ':' << std::dec << file.st_ino;
    return key.str();
}

// "fe:00:..." and "fe:0:..." name the same device.
std::string Normalised(const std::string& key)
{
    std::istringstream parts(key);
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long inode = 0;
    char colon = 0;
    if (!(parts >> std::hex >> major >> colon >> minor >> colon >> std::dec >> inode))
        return {};
    std::ostringstream normal;
    normal << std::hex << major << ':' << minor << ':' << std::dec << inode;
    return normal.str();
}

}

int FlockHolder(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return 0;
    const std::string wanted = FileKey(file);
    // "1: FLOCK  ADVISORY  WRITE 5480 fe:00:1140288 0 EOF"
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, type, mode, access, key;
        int process = 0;
        if (!(fields >> number >> type >> mode >> access >> process >> key) || type != "FLOCK")
            continue;
        if (Normalised(key) == wanted)
            return process;
    }
    return 0;
}
