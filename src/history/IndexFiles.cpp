#include "history/IndexFiles.h"

#include "files/ExclusiveFile.h"
#include "history/HistoryIndex.h"
#include "history/IndexReading.h"

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t PieceSize = 1024 * 1024;

// Moves the index's bytes from cut on to the end of CutLines, a line end
// after them, then cuts the index there; where the move fails the index is
// left as it is.
fs::path SetAside(const fs::path& folder, ExclusiveFile& index, std::uint64_t cut)
{
    const fs::path aside = folder / IndexFiles::CutLines;
    ExclusiveFile into(aside, Links::Refuse);
    const std::uint64_t size = index.Size();
    std::string piece;
    for (std::uint64_t at = cut; at < size; at += piece.size()) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, size - at)));
        piece.resize(index.ReadAt(at, piece.data(), piece.size()));
        if (piece.empty())
            break;
        into.Append(piece);
    }
    into.Append("\r\n");
    index.CutTo(cut);
    return aside;
}

}

namespace IndexFiles {

std::optional<fs::path> AddToIndex(const fs::path& folder, std::string_view line)
{
    ExclusiveFile index(folder / Index, Links::Refuse);
    std::optional<fs::path> aside;
    if (const auto cut = CutLineStart(index))
        aside = SetAside(folder, index, *cut);
    const std::string bytes = index.Size() == 0 ? HistoryIndex::Head() + std::string(line) : std::string(line);
    if (!bytes.empty())
        index.Append(bytes);
    return aside;
}

}
