/*
 * Collects a folder's links whose final target lies directly in /dev/pts, giving the links' own
 * paths, not their targets.
 */
#include "PseudoTerminalLinks.h"

#include <filesystem>

std::vector<std::string> PseudoTerminalLinks(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> links;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_symlink(error))
            continue;
        // Follows a chain of links to its end; a dangling link fails here and is left out.
        const fs::path target = fs::canonical(entry.path(), error);
        if (!error && target.parent_path() == "/dev/pts")
            links.push_back(entry.path().string());
    }
    return links;
}
