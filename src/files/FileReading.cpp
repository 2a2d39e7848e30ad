#include "files/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t Chunk = 64 * 1024;

[[noreturn]] void Fail()
{
    throw FileError(errno != 0 ? std::strerror(errno) : "não pode ser lido");
}

}

std::string ReadFileUpTo(const std::filesystem::path& path, std::size_t limit)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw FileError(std::make_error_code(std::errc::is_a_directory).message());
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        Fail();
    std::string content;
    while (file && content.size() <= limit) {
        const std::size_t had = content.size();
        content.resize(had + std::min(Chunk, limit + 1 - had));
        file.read(content.data() + had, static_cast<std::streamsize>(content.size() - had));
        content.resize(had + static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad())
        Fail();
    if (content.size() > limit)
        throw FileTooLarge("larger than " + std::to_string(limit) + " bytes");
    return content;
}
