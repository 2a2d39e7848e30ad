#include "files/ExclusiveFile.h"

#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/win32/DiskWrite.h"
#include "text/SystemErrorText.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

void MoveTo(HANDLE file, std::uint64_t at)
{
    LARGE_INTEGER position {};
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        FailWithSystemError(GetLastError());
}

// Cuts the file back to size; whether it could.
bool CutBack(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER position {};
    position.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file) && FlushFileBuffers(file);
}

}

ExclusiveFile::ExclusiveFile(const std::filesystem::path& path)
{
    // Others may read it meanwhile, never write it; a program that holds it
    // for writing already (another run, a spreadsheet) keeps it from us.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION))
        throw FileInUse(SystemErrorText(static_cast<int>(error)), 0, {});
    if (file == INVALID_HANDLE_VALUE)
        FailWithSystemError(error);
    file_ = reinterpret_cast<std::intptr_t>(file);
}

ExclusiveFile::~ExclusiveFile()
{
    CloseHandle(Handle(file_));
}

std::uint64_t ExclusiveFile::Size() const
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(Handle(file_), &size))
        FailWithSystemError(GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::string ExclusiveFile::ReadAll(std::size_t limit) const
{
    MoveTo(Handle(file_), 0);
    return ReadUpTo(limit, [this](char* into, std::size_t room) {
        DWORD read = 0;
        if (!ReadFile(Handle(file_), into, static_cast<DWORD>(std::min<std::size_t>(room, 1 << 20)), &read, nullptr))
            FailWithSystemError(GetLastError());
        return static_cast<std::size_t>(read);
    });
}

void ExclusiveFile::Append(std::string_view bytes)
{
    const std::uint64_t before = Size();
    MoveTo(Handle(file_), before);
    DWORD error = WriteAll(Handle(file_), bytes);
    if (error == 0 && !FlushFileBuffers(Handle(file_)))
        error = GetLastError();
    if (error == 0)
        return;
    // What went in of a line that could not go whole is taken out again;
    // where even that fails, the reader of the file finds a cut line at its
    // end, which it sets aside.
    CutBack(Handle(file_), before);
    FailWithSystemError(error);
}

void ExclusiveFile::CutTo(std::uint64_t size)
{
    if (!CutBack(Handle(file_), size))
        FailWithSystemError(GetLastError());
}
