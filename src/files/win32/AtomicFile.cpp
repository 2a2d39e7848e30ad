#include "files/AtomicFile.h"

#include "files/NameBeside.h"
#include "files/win32/DiskWrite.h"

#include <windows.h>

namespace {

namespace fs = std::filesystem;

// A new file beside path, made here and now, shared with nobody.
HANDLE NewFileBeside(const fs::path& path, fs::path& temporary)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    temporary = CreateBeside(path, ERROR_FILE_EXISTS, [&file](const fs::path& name) {
        file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return true;
        if (GetLastError() != ERROR_FILE_EXISTS)
            FailWithSystemError(GetLastError());
        return false;
    });
    return file;
}

}

// The move itself is written through to the disk: there is no folder to
// bring there apart.
std::optional<std::string> WriteFileAtomically(const fs::path& path, std::string_view content, bool replace)
{
    fs::path temporary;
    const HANDLE file = NewFileBeside(path, temporary);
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
