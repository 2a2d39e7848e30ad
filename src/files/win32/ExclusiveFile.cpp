#include "files/ExclusiveFile.h"

#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/win32/DiskWrite.h"
#include "files/win32/FileHandle.h"
#include "text/SystemText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Others may read it meanwhile, never write it, rename it or delete it.
constexpr DWORD Shared = FILE_SHARE_READ;

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

std::intptr_t Held(HANDLE file)
{
    return reinterpret_cast<std::intptr_t>(file);
}

// A program that holds the file for writing already (another run, a
// spreadsheet) keeps it from us.
HANDLE Open(const fs::path& path, Links links)
{
    const HANDLE file = OpenFileHandle(path, GENERIC_READ | GENERIC_WRITE, Shared, OPEN_ALWAYS, links);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION))
        throw FileInUse(SystemErrorText(static_cast<int>(error)), 0, {});
    if (file == INVALID_HANDLE_VALUE)
        FailWithSystemError(error);
    return file;
}

// Renames the open file to path, over the file there; the error number
// where it cannot, else 0. Through the handle, which needs no share of
// delete: no other program may rename or delete the file meanwhile.
DWORD RenameOver(HANDLE file, const fs::path& path)
{
    std::error_code resolving;
    const std::wstring name = fs::absolute(path, resolving).wstring();
    if (resolving)
        return static_cast<DWORD>(resolving.value());
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    if (!SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return GetLastError();
    // The new name goes to the disk with the file's own entry.
    return FlushFileBuffers(file) ? 0 : GetLastError();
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
    : path_(path)
    , file_(Held(Open(path, links)))
{
}

ExclusiveFile::~ExclusiveFile()
{
    if (Handle(file_) != INVALID_HANDLE_VALUE)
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

void ExclusiveFile::Replace(std::string_view content)
{
    fs::path temporary;
    const HANDLE file = NewFileBeside(path_, temporary, GENERIC_READ | GENERIC_WRITE | DELETE, Shared);
    DWORD error = WriteAll(file, content);
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    if (error == 0) {
        // No file that is open, ours neither, can be renamed over.
        CloseHandle(Handle(file_));
        file_ = Held(INVALID_HANDLE_VALUE);
        error = RenameOver(file, path_);
    }
    if (error == 0) {
        file_ = Held(file);
        return;
    }
    CloseHandle(file);
    DeleteFileW(temporary.c_str());
    // The same file as before: following the path where it was refused as a
    // link changes nothing, as it was none.
    if (Handle(file_) == INVALID_HANDLE_VALUE)
        file_ = Held(Open(path_, Links::Follow));
    FailWithSystemError(error);
}
