#include "cli/AtomicFile.h"

#include "platform/serial/SystemErrorText.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int NameAttempts = 100;

[[noreturn]] void Fail(DWORD error)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        throw FileExists(SystemErrorText(static_cast<int>(error)));
    throw FileError(SystemErrorText(static_cast<int>(error)));
}

fs::path FolderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::path NameBeside(const fs::path& path, std::mt19937_64& random)
{
    return FolderOf(path) / (path.filename().wstring() + L"." + std::to_wstring(random() & 0xFFFFFFFFFFFF) + L".tmp");
}

// A new file beside path, made here and now, shared with nobody.
HANDLE CreateBeside(const fs::path& path, fs::path& temporary)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = NameBeside(path, random);
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw FileError(SystemErrorText(static_cast<int>(GetLastError())));
    }
    throw FileError(SystemErrorText(ERROR_FILE_EXISTS));
}

// Writes the file and brings it to the disk; closes it in any case.
void WriteAndClose(HANDLE file, std::string_view content)
{
    DWORD error = 0;
    while (error == 0 && !content.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 20));
        if (!WriteFile(file, content.data(), chunk, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_WRITE_FAULT;
        content.remove_prefix(written);
    }
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    CloseHandle(file);
    if (error != 0)
        Fail(error);
}

}

void WriteFileAtomically(const fs::path& path, std::string_view content, bool replace)
{
    fs::path temporary;
    const HANDLE file = CreateBeside(path, temporary);
    try {
        WriteAndClose(file, content);
        // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(temporary.c_str(), path.c_str(), flags))
            Fail(GetLastError());
    } catch (...) {
        DeleteFileW(temporary.c_str());
        throw;
    }
}
