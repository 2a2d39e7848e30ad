/*
 * Appends bytes to a file, created if need be, and flushes them to the disk before returning. Once
 * the file is open, the first error is kept in a variable instead of thrown, so that the handle is
 * closed on a single path.
 */
#include "cli/commission/AppendToDisk.h"

#include "platform/serial/SystemErrorText.h"

#include <windows.h>

#include <algorithm>

void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    // Append access alone: every write goes to the end, whoever else
    // writes there.
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw FileError(SystemErrorText(static_cast<int>(GetLastError())));
    DWORD error = 0;
    while (error == 0 && !bytes.empty()) {
        DWORD written = 0;
        // Bounded so that the size fits a DWORD: 2.5 MiB go as 1, 1 and 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    CloseHandle(file);
    if (error != 0)
        throw FileError(SystemErrorText(static_cast<int>(error)));
}
