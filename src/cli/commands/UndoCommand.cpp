/*
 * Puts back the block that an earlier recorded write replaced. RunUndo reads the device first,
 * because the choice rests on its identity and current block, and then lets ChooseUndo pick from
 * the history entries. If no write can be undone, the run ends with the reason and what to do by
 * hand. Otherwise the replaced block is written inside WriteHistory::Around, then verified and
 * restarted if asked.
 */
#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "config/ParameterValue.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/UndoChoice.h"
#include "messages/FileErrorText.h"
#include "text/PrintableText.h"

namespace {

// Where the person finds this device's writes, and how a kept block goes
// back by hand.
std::string NextStep(const Invocation& invocation, const DeviceIdentity& identity, std::optional<std::uint32_t> key)
{
    // history --device takes a DeviceID the dialog allows.
    const Parameter* keyParameter = KeyOf(identity.Modelo);
    // The device option is added only if the model's key parameter is indexed, a key was found and
    // the parameter allows its value. Otherwise the plain history command is suggested.
    const bool byDeviceId = keyParameter->indexed && key && keyParameter->Allows(*key);
    return "Veja as gravações com kv38t history" + (byDeviceId ? " --device " + std::to_string(*key) : std::string())
        + " e grave o arquivo da gravação certa com kv38t -p " + Printable(invocation.ports.front())
        + " restore ARQUIVO.";
}

}

int RunUndo(const Invocation& invocation, CliEnvironment& env)
{
    DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
    const std::vector<std::uint8_t> current = run.Read();
    const DeviceIdentity identity = run.Identity();
    UndoChoice choice;
    std::filesystem::path folder;
    try {
        const History history(HistoryFolderOf(env));
        folder = history.Folder();
        choice = ChooseUndo(history, history.Entries().entries, identity, current);
    } catch (const FileError& e) {
        run.End("O histórico em " + HistoryFolderText(env) + " não pode ser lido: " + FileErrorText(e) + ".",
                ExitStatus::Failure);
    }
    // Every kind but Undo has to end here, since choice.write is dereferenced below without a
    // test.
    if (choice.kind != UndoChoice::Kind::Undo) {
        const auto key = DeviceKeyIn(identity.Modelo, identity.VersaoConfig, current);
        // Filled only for Twins, with one line and file path for each candidate, so that the
        // person can pick one to restore.
        std::string writes;
        for (const HistoryEntry& write :
             choice.kind == UndoChoice::Kind::Twins ? choice.others : std::vector<HistoryEntry> {})
            writes += "\n  " + WriteName(write) + ": " + PrintablePath(PathText(folder / PathFromUtf8(write.file)));
        run.End(UndoRefusalText(choice, folder, identity, key) + "; nada foi gravado." + writes + "\n"
                    + NextStep(invocation, identity, key),
                ExitStatus::Usage);
    }
    // Both names are references into choice, which therefore has to stay alive and unchanged until
    // the write is over.
    const HistoryEntry& write = *choice.write;
    const std::vector<std::uint8_t>& replaced = choice.replaced.block;
    run.Say("Desfazendo " + WriteName(write)
            + (write.changes.empty() ? "" : ": " + Printable(HistoryIndex::ChangesText(write.changes))) + ".");
    WriteHistory history(env, run, { "kv38t undo", invocation.ports.front() }, current, !invocation.noHistory);
    return history.Around(replaced, [&] {
        run.Write(replaced, DeviceWork::SameDevice(identity));
        if (invocation.verify)
            run.Verify(replaced);
        if (invocation.restart)
            run.Restart();
    });
}
