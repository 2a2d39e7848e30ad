#include "files/AppendToDisk.h"

#include "files/win32/DiskWrite.h"

void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    // Append access alone: every write goes to the end.
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        FailWithSystemError(GetLastError());
    WriteAndClose(file, bytes);
}
