#include "files/ReadOnlyFile.h"

#include "files/FileError.h"
#include "files/win32/DiskWrite.h"
#include "files/win32/FileHandle.h"

#include <windows.h>

namespace {

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, Links links)
{
    // Others may go on adding to it, replace it or remove it meanwhile.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file = OpenFileHandle(path, GENERIC_READ, share, OPEN_EXISTING, links);
    if (file == INVALID_HANDLE_VALUE)
        FailWithSystemError(GetLastError());
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS; a device is no
    // disk file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        FailWithSystemError(ERROR_INVALID_FUNCTION);
    }
    file_ = reinterpret_cast<std::intptr_t>(file);
}

ReadOnlyFile::~ReadOnlyFile()
{
    CloseHandle(Handle(file_));
}

std::uint64_t ReadOnlyFile::Size() const
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(Handle(file_), &size))
        FailWithSystemError(GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t at, char* into, std::size_t room) const
{
    return ::ReadAt(Handle(file_), at, into, room);
}
