#include "PrivateEntry.h"

#include "LockFile.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view Prefix = "LTMP.kv38t.";

// Whether the entry is a leftover: the process that made it is gone (its
// number is in the name), or, for a name of the form without it, which
// older versions made, the lock it holds names a process that is gone.
bool Leftover(const std::string& folder, std::string_view name)
{
    name.remove_prefix(Prefix.size());
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) {
        const LockFile held = LockFile::At(folder + "/" + std::string(Prefix) + std::string(name));
        return held.state == LockFile::State::NamesProcess && !held.OwnerAlive();
    }
    const auto maker = LockOwner(name.substr(0, dot));
    return maker && !ProcessRuns(*maker);
}

}

PrivateEntry PrivateEntry::In(const std::string& folder)
{
    PrivateEntry entry { folder + "/" + std::string(Prefix) + std::to_string(::getpid()) + ".XXXXXX" };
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
        if (name.starts_with(Prefix) && Leftover(folder, name))
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(listing);
}
