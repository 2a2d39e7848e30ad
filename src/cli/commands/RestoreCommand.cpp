#include "cli/commands/Commands.h"

#include "backup/BackupFile.h"
#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/device/WriteChanges.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "messages/SystemErrorWords.h"
#include "parameters/Assignments.h"
#include "text/PrintableText.h"

#include <stdexcept>

namespace {

// Only a device of the backup's model, layout and size gets its block.
DeviceRun::Check SameKind(const Backup& backup)
{
    return [&backup](const DeviceIdentity& device) -> std::optional<DeviceRun::Refusal> {
        const std::string misfit = BackupMisfitText(device, backup.identity);
        if (misfit.empty())
            return std::nullopt;
        return DeviceRun::Refusal { misfit + "; nada foi gravado." };
    };
}

// The backup's block with the named parameters patched in, checked as set
// checks them; without names, the block's bytes exactly.
std::vector<std::uint8_t> BlockToWrite(const Backup& backup, const std::vector<std::string>& operands)
{
    std::vector<std::uint8_t> block = backup.block;
    const std::vector<Assignment> assignments = ParseAssignments({ operands.begin() + 1, operands.end() },
                                                                 backup.identity.Modelo);
    if (assignments.empty())
        return block;
    if (const auto mismatch = MismatchWithModel(assignments, backup.identity.Modelo))
        throw UsageError(*mismatch + " (o modelo do backup)");
    try {
        ApplyAssignments(assignments, block, backup.identity.VersaoConfig);
    } catch (const std::runtime_error& e) {
        throw UsageError(std::string(e.what()) + " no backup");
    }
    return block;
}

// A file that cannot be read, or is no backup, is an input error: nothing
// is sent. notFound says what a file that is not there means.
Backup LoadOrRefuse(const std::filesystem::path& path, const std::string& notFound)
{
    try {
        return LoadBackup(path);
    } catch (const BackupUnreadable& e) {
        const bool missing = e.SystemError() == std::errc::no_such_file_or_directory;
        throw UsageError(PathText(path) + ": " + (missing ? notFound : SystemErrorWords(e.SystemError())));
    } catch (const BackupRefused& e) {
        throw UsageError(e.what());
    }
}

// The history folder's file of that name, where there is a history folder
// and it has one.
std::optional<std::filesystem::path> InHistory(const std::filesystem::path& name, const CliEnvironment& env)
{
    try {
        const std::filesystem::path path = HistoryFolderOf(env) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            return path;
    } catch (const FileError&) {
        // No history folder: the file is not there either.
    }
    return std::nullopt;
}

// The backup the command line names. A file name alone that is not in the
// current folder is looked for in the history folder, whose files history
// lists.
Backup LoadNamed(const std::string& name, CliEnvironment& env)
{
    const std::filesystem::path given = PathFromUtf8(name);
    std::error_code error;
    if (given.has_parent_path() || std::filesystem::exists(std::filesystem::symlink_status(given, error)))
        return LoadOrRefuse(given, "o arquivo não existe");
    if (const auto kept = InHistory(given, env)) {
        env.Tell("Nota: " + Printable(name) + " não está na pasta atual; usado o arquivo do histórico "
                 + PrintablePath(PathText(*kept)) + ".");
        return LoadOrRefuse(*kept, "o arquivo não existe");
    }
    return LoadOrRefuse(given,
                        "o arquivo não existe, nem na pasta atual nem na pasta do histórico (" + HistoryFolderText(env)
                            + "); kv38t history lista os arquivos do histórico");
}

}

int RunRestore(const Invocation& invocation, CliEnvironment& env)
{
    const std::string& name = invocation.operands.front();
    const Backup backup = LoadNamed(name, env);
    const std::vector<std::uint8_t> block = BlockToWrite(backup, invocation.operands);
    DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
    // What the device holds now: what the write changes, and the history's.
    const std::vector<std::uint8_t> before = run.Read(SameKind(backup));
    WriteHistory history(env, run, { "kv38t restore", invocation.ports.front() }, before, !invocation.noHistory);
    return history.Around(block, [&] {
        run.Say(WriteChangesLine("Gravando o backup " + Printable(name), run.Identity(), before, block));
        run.Write(block, SameKind(backup));
        if (invocation.verify)
            run.Verify(block);
        if (run.Identity().Versao != backup.identity.Versao)
            run.Say("Nota: a versão do equipamento (" + Printable(run.Identity().Versao) + ") difere da do backup ("
                    + Printable(backup.identity.Versao) + ").");
        if (invocation.restart)
            run.Restart();
    });
}
