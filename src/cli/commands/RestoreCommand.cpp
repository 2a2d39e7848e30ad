#include "cli/commands/Commands.h"

#include "cli/device/BlockVerification.h"
#include "cli/device/DeviceRun.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/UsageError.h"
#include "cli/parameters/Assignments.h"
#include "files/BackupFile.h"
#include "files/BackupRefused.h"
#include "files/FilePaths.h"
#include "text/PrintableText.h"

#include <stdexcept>

namespace {

std::string Difference(const char* what, const std::string& device, const std::string& file)
{
    return std::string(what) + " " + Printable(device) + " no equipamento, " + Printable(file) + " no backup";
}

// Only a device of the backup's model, layout and size gets its block.
DeviceRun::Check SameKind(const Backup& backup)
{
    return [&backup](const DeviceIdentity& device) -> std::optional<DeviceRun::Refusal> {
        const DeviceIdentity& file = backup.identity;
        std::string differences;
        const auto add = [&](const std::string& difference) {
            differences += (differences.empty() ? "" : "; ") + difference;
        };
        if (device.Modelo != file.Modelo)
            add(Difference("modelo", device.Modelo, file.Modelo));
        if (device.VersaoConfig != file.VersaoConfig)
            add(Difference("layout", std::to_string(device.VersaoConfig), std::to_string(file.VersaoConfig)));
        if (device.Tamanho != file.Tamanho)
            add(Difference("tamanho", std::to_string(device.Tamanho), std::to_string(file.Tamanho)));
        if (differences.empty())
            return std::nullopt;
        return DeviceRun::Refusal { "O backup não serve para este equipamento (" + differences + "); nada foi gravado.",
                                    ExitStatus::Failure };
    };
}

// The backup's block with the named parameters patched in, checked as set
// checks them; without names, the block's bytes exactly.
std::vector<std::uint8_t> BlockToWrite(const Backup& backup, const std::vector<std::string>& operands)
{
    std::vector<std::uint8_t> block = backup.block;
    const std::vector<Assignment> assignments = ParseAssignments({ operands.begin() + 1, operands.end() });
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

// A file that is no backup is an input error: nothing is sent.
Backup LoadOrRefuse(const std::filesystem::path& path)
{
    try {
        return LoadBackup(path);
    } catch (const BackupRefused& e) {
        throw UsageError(e.what());
    }
}

}

int RunRestore(const Invocation& invocation, CliEnvironment& env)
{
    const Backup backup = LoadOrRefuse(PathFromUtf8(invocation.operands.front()));
    const std::vector<std::uint8_t> block = BlockToWrite(backup, invocation.operands);
    DeviceRun run(invocation, env);
    // What the device holds now, for the history; without it, nothing is read.
    std::vector<std::uint8_t> before;
    if (!invocation.noHistory)
        before = run.Read(SameKind(backup));
    WriteHistory history(invocation, env, run, "kv38t restore", before);
    return history.Around(block, [&] {
        run.Write(block, SameKind(backup));
        if (invocation.verify)
            VerifyWritten(run, block);
        if (run.Identity().Versao != backup.identity.Versao)
            run.Say("Nota: a versão do equipamento (" + Printable(run.Identity().Versao) + ") difere da do backup ("
                    + Printable(backup.identity.Versao) + ").");
        if (invocation.restart)
            run.Restart();
    });
}
