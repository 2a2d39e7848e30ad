#include "cli/output/AtomicFile.h"

#include "cli/output/NameBeside.h"
#include "cli/win32/DiskWrite.h"
#include "platform/serial/SystemErrorText.h"

#include <windows.h>

#include <random>

namespace {

namespace fs = std::filesystem;

constexpr int NameAttempts = 100;

// A new file beside path, made here and now, shared with nobody.
HANDLE CreateBeside(const fs::path& path, fs::path& temporary)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = TemporaryNameBeside(path, random());
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw FileError(SystemErrorText(static_cast<int>(GetLastError())));
    }
    throw FileError(SystemErrorText(ERROR_FILE_EXISTS));
}

}

// The move itself is written through to the disk: there is no folder to
// bring there apart.
std::optional<std::string> WriteFileAtomically(const fs::path& path, std::string_view content, bool replace)
{
    fs::path temporary;
    const HANDLE file = CreateBeside(path, temporary);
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
