#pragma once

#include "files/ReadableFile.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A file held for one program's use as long as the object lives, created
// when it is missing, read whole or a piece at a time, added to at its end
// and replaced whole. Another program that asks for it meanwhile is refused
// at once (an flock on Linux, a share that lets others only read on
// Windows, where a spreadsheet that holds the file open keeps it from being
// had at all).
class ExclusiveFile : public ReadableFile {
public:
    // Raises FileInUse when another program holds it, FileIsLink for a link
    // refused, FileError otherwise.
    explicit ExclusiveFile(const std::filesystem::path& path, Links links = Links::Follow);
    ~ExclusiveFile() override;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    std::uint64_t Size() const override;
    std::size_t ReadAt(std::uint64_t at, char* into, std::size_t room) const override;
    // The whole file; FileTooLarge beyond limit bytes.
    std::string ReadAll(std::size_t limit) const;
    // Adds the bytes at the end and brings them to the disk. Where that
    // fails, the file is cut back to what it held before and FileError is
    // raised with the system's text.
    void Append(std::string_view bytes);
    // Keeps the first size bytes alone, brought to the disk.
    void CutTo(std::uint64_t size);
    // Puts content in the file's place, so that the file holds either what
    // it held or all of content, also after a crash: a new file beside it
    // is written, brought to the disk and renamed into place, then its
    // folder brought to the disk. The new file is held from before the
    // rename on. On Linux the old one is held until after it, so that no
    // other program gets either; on Windows, where a file that is open
    // cannot be renamed over, the old one is let go just before, and a
    // program that opens it in that moment keeps the rename from happening.
    // Raises FileError with the system's text, the file as it was and still
    // held; FileInUse where another program took it in that moment on
    // Windows, and it is theirs. Where only the folder could not be brought
    // to the disk, FileError comes after the rename: the file holds content,
    // and a crash may bring back what it held.
    void Replace(std::string_view content);

private:
    std::filesystem::path path_;
    std::intptr_t file_;
};

// Adds bytes at the end of the file, creating it when it is not there, and
// brings them to the disk before returning, so that a line added survives a
// crash or a pulled plug that follows; a line that cannot go whole is taken
// out again. Programs that share the file hold a FileLock around it. Raises
// FileError with the system's text.
inline void AppendToDisk(const std::filesystem::path& path, std::string_view bytes)
{
    ExclusiveFile(path).Append(bytes);
}

// Where the system limits the size of a file a program writes (ulimit -f),
// a write past it ends the program at once (SIGXFSZ), halfway through a
// line. Called at a program's start, before any file is written: such a
// write then fails with EFBIG, so that the writer takes back what went in
// of the line and says why. Nothing to do on Windows, which has no such
// limit.
inline void FailWritesPastTheSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
