#include "history/IndexFiles.h"

#include "files/ExclusiveFile.h"
#include "history/HistoryIndex.h"

namespace IndexFiles {

void AddToIndex(const std::filesystem::path& folder, std::string_view line)
{
    ExclusiveFile index(folder / Index);
    const std::string bytes = index.Size() == 0 ? HistoryIndex::Head() + std::string(line) : std::string(line);
    if (!bytes.empty())
        index.Append(bytes);
}

}
