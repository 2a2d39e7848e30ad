/*
 * Saves a device's whole configuration block as a backup file. The target path is checked first,
 * so that an unusable name ends the run before the device is read; the device is then read and
 * closed, and only after that is the file written. Problems with the target end as a UsageError or
 * through Fail, which tells the user and throws RunEnded.
 */
#include "Commands.h"

#include "AtomicFile.h"
#include "BackupFile.h"
#include "DeviceRun.h"
#include "ExitStatus.h"
#include "FilePaths.h"
#include "RunEnded.h"
#include "UsageError.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& message, CliEnvironment& env)
{
    env.Tell(message);
    throw RunEnded(ExitStatus::Failure);
}

[[noreturn]] void RefuseExisting(const std::string& name, CliEnvironment& env)
{
    Fail(name + ": o arquivo já existe; use --force para substituí-lo.", env);
}

// What can be told before the device is read: the file must be new unless
// replacing it is allowed, and its folder must be there. The write itself
// checks again.
void CheckTarget(const fs::path& path, const std::string& name, bool force, CliEnvironment& env)
{
    if (!path.has_filename())
        throw UsageError(name + ": falta o nome do arquivo");
    std::error_code error;
    // Looks at a link itself, not at its target, so even a link that leads nowhere counts as an
    // existing file.
    if (!force && fs::exists(fs::symlink_status(path, error)))
        RefuseExisting(name, env);
    // A bare name such as "a.json" has no parent path and means the current folder.
    const fs::file_status folder = fs::status(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
    if (error)
        Fail(name + ": " + error.message(), env);
    if (!fs::is_directory(folder))
        Fail(name + ": " + std::make_error_code(std::errc::not_a_directory).message(), env);
}

}

int RunBackup(const Invocation& invocation, CliEnvironment& env)
{
    const std::string& name = invocation.operands.front();
    const fs::path path = PathFromUtf8(name);
    CheckTarget(path, name, invocation.force, env);

    DeviceRun run(invocation.port, env);
    run.SetStopNote("nenhum arquivo foi escrito");
    Backup backup;
    backup.block = run.Read();
    backup.identity = run.Identity();
    run.StopHere(StopPoint::Step::WritingFile);
    run.Close();
    try {
        WriteFileAtomically(path, BackupText(backup), invocation.force);
    } catch (const FileExists&) {
        // The file may have appeared while the device was being read.
        RefuseExisting(name, env);
    } catch (const FileError& e) {
        Fail(name + ": " + e.what(), env);
    }
    run.Say("Backup do " + backup.identity.Modelo + " (" + std::to_string(backup.block.size()) + " bytes) gravado em "
            + name + ".");
    return ExitStatus::Ok;
}
