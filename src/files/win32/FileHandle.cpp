/*
 * Opens files through CreateFileW and reads them at explicit offsets. A failed open comes back as
 * INVALID_HANDLE_VALUE for the caller to judge, while later failures are raised.
 */
#include "files/win32/FileHandle.h"

#include "files/FileError.h"
#include "files/win32/DiskWrite.h"

#include <algorithm>

HANDLE OpenFileHandle(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition, Links links)
{
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE || links == Links::Follow)
        return file;
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file, &information)) {
        // Taken before CloseHandle, which may overwrite the thread's last error.
        const DWORD error = GetLastError();
        CloseHandle(file);
        FailWithSystemError(error);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        RefuseLink(path);
    }
    return file;
}

std::size_t ReadAt(HANDLE file, std::uint64_t at, char* into, std::size_t room)
{
    OVERLAPPED position {};
    position.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    // One call asks for at most 1 MiB (1048576 bytes), so the cast to DWORD cannot truncate; a
    // caller wanting more goes on from the offset plus the count returned.
    if (!ReadFile(file, into, static_cast<DWORD>(std::min<std::size_t>(room, 1 << 20)), &read, &position)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        FailWithSystemError(error);
    }
    return read;
}
