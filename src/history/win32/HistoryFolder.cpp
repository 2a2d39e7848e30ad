/*
 * Picks the history's folder on Windows: the tool's own variable first, then LOCALAPPDATA if
 * absolute, else it throws.
 */
#include "history/HistoryFolder.h"

#include "files/FileError.h"

#include <cstdlib>

namespace {

std::filesystem::path FromEnvironment(const wchar_t* name)
{
    // The wide call keeps characters outside the ANSI code page intact.
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

}

std::filesystem::path HistoryFolder()
{
    if (auto chosen = FromEnvironment(L"KV38T_HISTORY"); !chosen.empty())
        return chosen;
    if (auto local = FromEnvironment(L"LOCALAPPDATA"); local.is_absolute())
        return local / "KV38T2xxConfig" / "historico";
    throw FileError("LOCALAPPDATA não diz onde ficam os dados do usuário");
}
