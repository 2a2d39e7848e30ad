/*
 * Writes through Windows handles and turns system error numbers into exceptions. WriteAll returns
 * its error, so that callers can cut back or delete the file before they raise it, while
 * WriteAndClose closes first and then raises.
 */
#include "files/win32/DiskWrite.h"

#include "files/FileError.h"
#include "files/NameBeside.h"
#include "text/SystemText.h"

#include <algorithm>

[[noreturn]] void FailWithSystemError(DWORD error)
{
    const std::error_code code(static_cast<int>(error), std::system_category());
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        throw FileExists(SystemErrorText(code.value()), code);
    throw FileError(SystemErrorText(code.value()), code);
}

DWORD WriteAll(HANDLE file, std::string_view content)
{
    while (!content.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so the size is capped at 1 MiB before the cast: 2.5 MiB
        // goes in at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 20));
        if (!WriteFile(file, content.data(), chunk, &written, nullptr))
            return GetLastError();
        // A success that wrote nothing would repeat this loop forever, so it counts as a failure.
        if (written == 0)
            return ERROR_WRITE_FAULT;
        content.remove_prefix(written);
    }
    return 0;
}

void WriteAndClose(HANDLE file, std::string_view content)
{
    DWORD error = WriteAll(file, content);
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    // The error was read before this call, which may change the last error.
    CloseHandle(file);
    if (error != 0)
        FailWithSystemError(error);
}

HANDLE NewFileBeside(const std::filesystem::path& path, std::filesystem::path& temporary, DWORD access, DWORD share)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    temporary = CreateBeside(path, ERROR_FILE_EXISTS, [&](const std::filesystem::path& name) {
        file = CreateFileW(name.c_str(), access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return true;
        // CREATE_NEW fails with this error when the name is taken, and CreateBeside then tries
        // another; other errors end the search.
        if (GetLastError() != ERROR_FILE_EXISTS)
            FailWithSystemError(GetLastError());
        return false;
    });
    return file;
}
