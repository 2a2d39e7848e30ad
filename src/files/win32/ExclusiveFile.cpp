#include "files/ExclusiveFile.h"

#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/win32/DiskWrite.h"
#include "files/win32/FileHandle.h"
#include "text/SystemErrorText.h"

#include <windows.h>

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

ExclusiveFile::ExclusiveFile(const std::filesystem::path& path, Links links)
{
    // Others may read it meanwhile, never write it; a program that holds it
    // for writing already (another run, a spreadsheet) keeps it from us.
    const HANDLE file = OpenFileHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, links);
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

std::size_t ExclusiveFile::ReadAt(std::uint64_t at, char* into, std::size_t room) const
{
    return ::ReadAt(Handle(file_), at, into, room);
}

std::string ExclusiveFile::ReadAll(std::size_t limit) const
{
    return ReadWholeFile(*this, limit);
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
