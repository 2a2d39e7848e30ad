#include "files/AtomicFile.h"

#include "files/win32/DiskWrite.h"

#include <windows.h>

namespace {

namespace fs = std::filesystem;

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

}

AtomicFile::AtomicFile(fs::path path)
    : path_(std::move(path))
    // Shared with nobody until it is in its place.
    , file_(reinterpret_cast<std::intptr_t>(NewFileBeside(path_, temporary_, GENERIC_WRITE, 0)))
{
}

AtomicFile::~AtomicFile()
{
    if (!pending_)
        return;
    CloseHandle(Handle(file_));
    DeleteFileW(temporary_.c_str());
}

void AtomicFile::Write(std::string_view bytes)
{
    if (const DWORD error = WriteAll(Handle(file_), bytes); error != 0)
        FailWithSystemError(error);
}

// The move itself is written through to the disk: there is no folder to
// bring there apart.
std::optional<std::error_code> AtomicFile::Commit(bool replace)
{
    pending_ = false;
    try {
        WriteAndClose(Handle(file_), {});
        // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(temporary_.c_str(), path_.c_str(), flags))
            FailWithSystemError(GetLastError());
    } catch (...) {
        DeleteFileW(temporary_.c_str());
        throw;
    }
    return std::nullopt;
}
