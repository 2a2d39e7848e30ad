#include "files/AtomicFile.h"

#include "files/win32/DiskWrite.h"

#include <windows.h>

namespace fs = std::filesystem;

// The move itself is written through to the disk: there is no folder to
// bring there apart.
std::optional<std::string> WriteFileAtomically(const fs::path& path, std::string_view content, bool replace)
{
    fs::path temporary;
    // Shared with nobody until it is in its place.
    const HANDLE file = NewFileBeside(path, temporary, GENERIC_WRITE, 0);
    try {
        WriteAndClose(file, content);
        // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(temporary.c_str(), path.c_str(), flags))
            FailWithSystemError(GetLastError());
    } catch (...) {
        DeleteFileW(temporary.c_str());
        throw;
    }
    return std::nullopt;
}
