/*
 * Points KV38T_HISTORY at a test folder for the object's life and reads back what was kept there.
 * The constructor saves the earlier value and the destructor restores it, so two such objects must
 * end in reverse order of their making.
 */
#include "HistoryUnderTest.h"

#include "backup/BackupFile.h"
#include "history/History.h"

#include <cstdlib>
#include <fstream>

namespace {

void SetHistoryVariable(const std::string& value)
{
#ifdef _WIN32
    _putenv_s("KV38T_HISTORY", value.c_str());
#else
    ::setenv("KV38T_HISTORY", value.c_str(), 1);
#endif
}

void UnsetHistoryVariable()
{
#ifdef _WIN32
    _putenv_s("KV38T_HISTORY", "");
#else
    ::unsetenv("KV38T_HISTORY");
#endif
}

}

HistoryUnderTest::HistoryUnderTest()
    : HistoryUnderTest(std::filesystem::path())
{
}

// Relies on folder_ being declared, and so built, before named_.
HistoryUnderTest::HistoryUnderTest(std::filesystem::path named)
    : named_(named.empty() ? folder_.Path() : std::move(named))
{
    if (const char* before = std::getenv("KV38T_HISTORY")) {
        // Copied before the variable is set, which may invalidate the pointer.
        before_ = before;
        hadBefore_ = true;
    }
    SetHistoryVariable(named_.string());
}

HistoryUnderTest::~HistoryUnderTest()
{
    // Tells a variable set to empty from one not set.
    if (hadBefore_)
        SetHistoryVariable(before_);
    else
        UnsetHistoryVariable();
}

std::vector<HistoryEntry> HistoryUnderTest::Entries() const
{
    return History(named_).Entries().entries;
}

std::vector<std::uint8_t> HistoryUnderTest::KeptBlock(const HistoryEntry& entry) const
{
    return LoadBackup(named_ / entry.file).block;
}

std::filesystem::path FileInTheWay(const std::filesystem::path& path)
{
    std::ofstream(path) << "x";
    return path;
}
