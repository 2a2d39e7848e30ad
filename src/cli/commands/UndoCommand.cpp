#include "cli/commands/Commands.h"

#include "cli/device/BlockVerification.h"
#include "cli/device/DeviceChecks.h"
#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "files/BackupFile.h"
#include "files/BackupRefused.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/DeviceKey.h"
#include "history/History.h"
#include "history/LastWrite.h"
#include "text/PrintableText.h"

namespace {

// "a gravação de 2026-12-15 10:30:12 (kv38t set, /dev/ttyUSB0)".
std::string WriteName(const HistoryEntry& entry)
{
    return "a gravação de " + entry.when + " (" + Printable(entry.program) + ", " + Printable(entry.port) + ")";
}

std::string DeviceName(const DeviceIdentity& identity, std::optional<std::uint32_t> key)
{
    return Printable(identity.Modelo) + ", " + std::string(KeyParameterOf(identity.Modelo)->name) + " "
        + (key ? std::to_string(*key) : "fora do bloco");
}

[[noreturn]] void Refuse(DeviceRun& run, const std::string& why)
{
    run.End(why + "; nada foi gravado.", ExitStatus::Usage);
}

}

int RunUndo(const Invocation& invocation, CliEnvironment& env)
{
    DeviceRun run(invocation, env);
    const std::vector<std::uint8_t> current = run.Read();
    const DeviceIdentity identity = run.Identity();
    const auto key = DeviceKeyIn(identity.Modelo, identity.VersaoConfig, current);
    std::optional<HistoryEntry> last;
    Backup replaced;
    try {
        const History history(HistoryFolderOf(env));
        if (key)
            last = LastSavedWriteOf(history.Entries().entries, history.Folder(), identity, *key);
        if (!last)
            Refuse(run,
                   "O histórico em " + PathText(history.Folder()) + " não tem gravação salva deste equipamento ("
                       + DeviceName(identity, key) + ")");
        replaced = LoadBackup(history.Folder() / PathFromUtf8(last->file));
    } catch (const BackupRefused& e) {
        Refuse(run, "O bloco que " + WriteName(*last) + " substituiu não pode ser lido: " + e.what());
    } catch (const FileError& e) {
        run.End("O histórico em " + HistoryFolderText(env) + " não pode ser lido: " + e.what() + ".",
                ExitStatus::Failure);
    }
    if (const std::string differences = DifferencesFromWrite(*last, replaced.block, current); !differences.empty())
        Refuse(run, "O equipamento mudou desde " + WriteName(*last) + " (" + differences + ")");
    run.Say("Desfazendo " + WriteName(*last)
            + (last->changes.empty() ? "" : ": " + Printable(HistoryIndex::ChangesText(last->changes))) + ".");
    WriteHistory history(invocation, env, run, "kv38t undo", current);
    return history.Around(replaced.block, [&] {
        run.Write(replaced.block, SameDevice(identity));
        if (invocation.verify)
            VerifyWritten(run, replaced.block);
        if (invocation.restart)
            run.Restart();
    });
}
