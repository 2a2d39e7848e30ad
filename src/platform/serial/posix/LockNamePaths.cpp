/*
 * Lists candidate paths for a port name: first those found by walking down the folders under
 * deviceFolder, then the name as a last part in the link folders and the given ones. Only the walk
 * looks at the disk, and the list may hold a path twice.
 */
#include "LockNamePaths.h"

#include <string_view>
#include <sys/stat.h>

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
    // The rest is also taken whole at each level: "pts_3" gives "/dev/pts_3" and, where /dev/pts
    // is a folder, "/dev/pts/3" too.
    if (IsFileName(rest))
        paths.push_back(folder + "/" + std::string(rest));
    // Goes on after a cut that fits, as folder names may hold a '_': "a_b_c" tries "a", then
    // "a_b".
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
