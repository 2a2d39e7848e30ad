/*
 * Picks the most telling text a file error offers: the holder first, then the system's error
 * number, then the error's own message.
 */
#include "messages/FileErrorText.h"

#include "messages/InUseBy.h"
#include "messages/SystemErrorWords.h"

std::string FileErrorText(const FileError& error)
{
    if (const auto* inUse = dynamic_cast<const FileInUse*>(&error))
        return InUseBy(inUse->HolderProcess(), inUse->HolderProgram());
    if (error.SystemError())
        return SystemErrorWords(error.SystemError());
    return error.what();
}
