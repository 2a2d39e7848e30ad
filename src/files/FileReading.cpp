/*
 * Reads files whole under a size limit. ReadUpTo holds the growing buffer and the limit check,
 * while ReadFileUpTo and ReadWholeFile only supply the callback that fetches the next bytes, from
 * a stream or from a ReadableFile at a running offset.
 */
#include "files/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t Chunk = 64 * 1024;

[[noreturn]] void Fail()
{
    const int error = errno;
    if (error == 0)
        throw FileError("não pode ser lido");
    throw FileError(std::strerror(error), std::error_code(error, std::generic_category()));
}

}

std::string ReadFileUpTo(const std::filesystem::path& path, std::size_t limit)
{
    std::error_code error;
    // Asked first because on Linux a directory can open as a stream and fail only when read. If
    // the query itself fails it gives false, and opening the file reports the reason.
    if (std::filesystem::is_directory(path, error))
        throw FileError(std::make_error_code(std::errc::is_a_directory).message(),
                        std::make_error_code(std::errc::is_a_directory));
    // Cleared so that Fail does not report an error left by an earlier call.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        Fail();
    const std::string content = ReadUpTo(limit, [&file](char* into, std::size_t room) {
        file.read(into, static_cast<std::streamsize>(room));
        return static_cast<std::size_t>(file.gcount());
    });
    if (file.bad())
        Fail();
    return content;
}

std::string ReadWholeFile(const ReadableFile& file, std::size_t limit)
{
    std::uint64_t at = 0;
    return ReadUpTo(limit, [&file, &at](char* into, std::size_t room) {
        const std::size_t n = file.ReadAt(at, into, room);
        at += n;
        return n;
    });
}

std::string ReadUpTo(std::size_t limit, const std::function<std::size_t(char* into, std::size_t room)>& read)
{
    std::string content;
    for (;;) {
        const std::size_t had = content.size();
        // One byte beyond the limit tells a full file from one too large: with a limit of 10, room
        // is made for 11.
        content.resize(std::min(limit + 1, had + Chunk));
        const std::size_t n = read(content.data() + had, content.size() - had);
        content.resize(had + n);
        if (content.size() > limit)
            throw FileTooLarge("tem mais de " + std::to_string(limit) + " bytes");
        if (n == 0)
            return content;
    }
}
