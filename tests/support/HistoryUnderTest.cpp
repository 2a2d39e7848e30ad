#include "HistoryUnderTest.h"

#include "backup/BackupFile.h"
#include "history/History.h"

#include <cstdlib>
#include <fstream>

HistoryUnderTest::HistoryUnderTest()
    : HistoryUnderTest(std::filesystem::path())
{
}

HistoryUnderTest::HistoryUnderTest(std::filesystem::path named)
    : named_(named.empty() ? folder_.Path() : std::move(named))
{
    if (const char* before = std::getenv("KV38T_HISTORY")) {
        before_ = before;
        hadBefore_ = true;
    }
    ::setenv("KV38T_HISTORY", named_.c_str(), 1);
}

HistoryUnderTest::~HistoryUnderTest()
{
    if (hadBefore_)
        ::setenv("KV38T_HISTORY", before_.c_str(), 1);
    else
        ::unsetenv("KV38T_HISTORY");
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
