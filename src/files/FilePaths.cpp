/*
 * Converts through std::u8string, because a path built from a plain std::string is read in the
 * system's narrow encoding, which on Windows need not be UTF-8; RefuseLink words its message with
 * PathText.
 */
#include "files/FilePaths.h"

#include "files/FileError.h"

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void RefuseLink(const std::filesystem::path& path)
{
    throw FileIsLink(PathText(path)
                     + " é um link simbólico, e ele não é seguido, para que nada seja lido nem escrito fora da pasta; "
                       "ponha no lugar do link o próprio arquivo");
}
