/*
 * Picks the history's folder from the environment, trying the tool's own variable, then
 * XDG_DATA_HOME, then HOME, and throws when none will do.
 */
#include "history/HistoryFolder.h"

#include "files/FileError.h"

#include <cstdlib>

namespace {

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // Unset and empty variables both end as an empty path, which callers pass over.
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

}

std::filesystem::path HistoryFolder()
{
    // Taken as given, even when relative, unlike the two below.
    if (auto chosen = FromEnvironment("KV38T_HISTORY"); !chosen.empty())
        return chosen;
    // The XDG rule: a relative path in the variable is to be ignored.
    if (auto data = FromEnvironment("XDG_DATA_HOME"); data.is_absolute())
        return data / "kv38t" / "historico";
    if (auto home = FromEnvironment("HOME"); home.is_absolute())
        return home / ".local" / "share" / "kv38t" / "historico";
    throw FileError("nem XDG_DATA_HOME nem HOME dizem onde ficam os dados do usuário");
}
