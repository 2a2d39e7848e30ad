/*
 * Raises FileIsLink with a Portuguese message that begins with the path and asks for the file
 * itself.
 */
#include "files/FileError.h"
#include "files/FilePaths.h"

void RefuseLink(const std::filesystem::path& path)
{
    throw FileIsLink(PathText(path)
                     + " é um link simbólico, e ele não é seguido, para que nada seja lido nem escrito fora da pasta; "
                       "ponha no lugar do link o próprio arquivo");
}
