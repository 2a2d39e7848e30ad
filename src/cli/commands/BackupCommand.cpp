/*
 * Saves the device's configuration block and identity as a backup file. The target is checked
 * before the port is opened and the block's size before it is read, so a refusal comes early. The
 * file is written only after the whole block has arrived and the port is closed, so an interrupted
 * read leaves no partial backup.
 */
#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/invocation/UsageError.h"
#include "messages/FileErrorText.h"
#include "files/AtomicFile.h"
#include "files/BackupFile.h"
#include "files/FilePaths.h"
#include "messages/SystemErrorWords.h"
#include "text/PrintableText.h"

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
    // symlink_status does not follow links, so a link whose target is missing still counts as an
    // existing file. An error here is not told: the folder check reuses the variable.
    if (!force && fs::exists(fs::symlink_status(path, error)))
        RefuseExisting(name, env);
    // A bare name such as "a.json" has an empty parent path, which stands for the current folder.
    const fs::file_status folder = fs::status(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
    if (error)
        Fail(name + ": " + SystemErrorWords(error), env);
    if (!fs::is_directory(folder))
        Fail(name + ": " + SystemErrorWords(std::make_error_code(std::errc::not_a_directory)), env);
}

// A block larger than restore takes would make a backup that cannot be
// restored: refused once the device has told its size, before the read.
std::optional<DeviceRun::Refusal> TooLargeToRestore(const DeviceIdentity& identity)
{
    // A block of exactly the limit is still accepted.
    if (identity.Tamanho <= BackupBlockLimit)
        return std::nullopt;
    return DeviceRun::Refusal { "O bloco de configuração do equipamento (" + std::to_string(identity.Tamanho)
                                    + " bytes) passa do maior que o kv38t guarda em backup ("
                                    + std::to_string(BackupBlockLimit) + " bytes); nenhum arquivo foi escrito." };
}

}

int RunBackup(const Invocation& invocation, CliEnvironment& env)
{
    const std::string& name = invocation.operands.front();
    const fs::path path = PathFromUtf8(name);
    CheckTarget(path, name, invocation.force, env);

    DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
    run.SetStopNote("nenhum arquivo foi escrito");
    Backup backup;
    backup.block = run.Read(TooLargeToRestore);
    backup.identity = run.Identity();
    // The last stop check of this command: a request that comes later does not prevent the file.
    run.StopHere(StopPoint::Own::WritingFile);
    run.Close();
    try {
        // A returned error means only that the folder was not synced; the file is whole, so it is
        // a warning and the exit status stays Ok.
        if (const auto unsynced = WriteFileAtomically(path, BackupText(backup), invocation.force))
            run.Say("Aviso: " + name + ": o arquivo foi escrito por inteiro, mas a pasta não pôde ser levada ao disco ("
                    + SystemErrorWords(*unsynced)
                    + "); se o sistema cair logo agora, o nome do arquivo pode se perder.");
    } catch (const FileExists&) {
        // Reached when the file appeared after CheckTarget had looked, for example while the
        // device was being read.
        RefuseExisting(name, env);
    } catch (const FileError& e) {
        Fail(name + ": " + FileErrorText(e), env);
    }
    run.Say("Backup do " + Printable(backup.identity.Modelo) + " (" + std::to_string(backup.block.size())
            + " bytes) gravado em " + name + ".");
    return ExitStatus::Ok;
}
