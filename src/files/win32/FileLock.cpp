#include "files/FileLock.h"

#include "files/win32/DiskWrite.h"
#include "files/win32/FileHandle.h"

#include <windows.h>

namespace {

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

// For writing where it may be made; for reading alone where the folder or
// file is only readable, as a reader's is. Never through a link, which
// could make a file elsewhere.
HANDLE OpenLockFile(const std::filesystem::path& path)
{
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = OpenFileHandle(path, GENERIC_READ | GENERIC_WRITE, share, OPEN_ALWAYS, Links::Refuse);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        file = OpenFileHandle(path, GENERIC_READ, share, OPEN_EXISTING, Links::Refuse);
    return file;
}

}

FileLock::FileLock(const std::filesystem::path& path, Kind kind)
{
    const HANDLE file = OpenLockFile(path);
    if (file == INVALID_HANDLE_VALUE)
        FailWithSystemError(GetLastError());
    OVERLAPPED whole {};
    // Without LOCKFILE_FAIL_IMMEDIATELY it waits for the lock.
    if (!LockFileEx(file, kind == Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        FailWithSystemError(error);
    }
    file_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock()
{
    OVERLAPPED whole {};
    UnlockFileEx(Handle(file_), 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(Handle(file_));
}
