/*
 * Keeps a symbolic link under /dev while the object lives, then removes it along with the folders
 * made for it.
 */
#include "DeviceLink.h"

#include <unistd.h>

namespace fs = std::filesystem;

DeviceLink::DeviceLink(const std::string& relative, const fs::path& target)
    : path_(fs::path("/dev") / relative)
{
    // Climbs to the topmost missing folder: for a/b/tty with neither there, /dev/a is kept, and
    // removing it takes b too.
    for (fs::path folder = path_.parent_path(); folder != "/dev" && !fs::exists(folder); folder = folder.parent_path())
        madeFolder_ = folder;
    try {
        fs::create_directories(path_.parent_path());
        fs::create_symlink(target, path_);
    } catch (...) {
        std::error_code ignored;
        if (!madeFolder_.empty())
            fs::remove_all(madeFolder_, ignored);
        throw;
    }
}

DeviceLink::~DeviceLink()
{
    std::error_code ignored;
    fs::remove(path_, ignored);
    if (!madeFolder_.empty())
        fs::remove_all(madeFolder_, ignored);
}

std::string UniqueName(const std::string& prefix)
{
    static int count = 0;
    return prefix + std::to_string(getpid()) + "-" + std::to_string(++count);
}
