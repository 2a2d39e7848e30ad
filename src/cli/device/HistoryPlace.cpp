/*
 * Chooses the folder of the write history and words it for messages.
 */
#include "cli/device/HistoryPlace.h"

#include "messages/FileErrorText.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/HistoryFolder.h"

std::filesystem::path HistoryFolderOf(const CliEnvironment& env)
{
    return env.historyFolder ? env.historyFolder() : HistoryFolder();
}

std::string HistoryFolderText(const CliEnvironment& env)
{
    // WriteHistory calls this while handling a FileError, so a second one has to become text here
    // rather than replace the first.
    try {
        return PathText(HistoryFolderOf(env));
    } catch (const FileError& e) {
        return "(nenhuma pasta: " + FileErrorText(e) + ")";
    }
}
