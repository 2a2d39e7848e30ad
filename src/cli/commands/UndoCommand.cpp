#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "messages/FileErrorText.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "config/ParameterValue.h"
#include "history/History.h"
#include "history/UndoChoice.h"
#include "text/PrintableText.h"

namespace {

// "a gravação de 2026-12-15 10:30:12 (kv38t set, /dev/ttyUSB0)".
std::string WriteName(const HistoryEntry& entry)
{
    return "a gravação de " + entry.when + " (" + Printable(entry.program) + ", " + Printable(entry.port) + ")";
}

std::string DeviceName(const DeviceIdentity& identity, std::optional<std::uint32_t> key)
{
    return Printable(identity.Modelo) + ", " + std::string(KeyOf(identity.Modelo)->name) + " "
        + (key ? std::to_string(*key) : "fora do bloco");
}

// Where the person finds this device's writes, and how a kept block goes
// back by hand.
std::string NextStep(const Invocation& invocation, const DeviceIdentity& identity, std::optional<std::uint32_t> key)
{
    // history --device takes a DeviceID the dialog allows.
    const Parameter* keyParameter = KeyOf(identity.Modelo);
    const bool byDeviceId = keyParameter->indexed && key && keyParameter->Allows(*key);
    return "Veja as gravações com kv38t history" + (byDeviceId ? " --device " + std::to_string(*key) : std::string())
        + " e grave o arquivo da gravação certa com kv38t -p " + Printable(invocation.ports.front()) + " restore ARQUIVO.";
}

std::string Refusal(const UndoChoice& choice, const std::filesystem::path& folder, const DeviceIdentity& identity,
                    std::optional<std::uint32_t> key)
{
    using Kind = UndoChoice::Kind;
    switch (choice.kind) {
    case Kind::Undo:
        break;
    case Kind::NoWrite:
        return "O histórico em " + PathText(folder) + " não tem gravação salva deste equipamento ("
            + DeviceName(identity, key) + ")";
    case Kind::ChangedSince:
        return "O equipamento mudou desde " + WriteName(*choice.write) + " (" + choice.why + ")";
    case Kind::ReplacedSince:
        return "O que o equipamento tem foi deixado por " + WriteName(*choice.write) + ", mas "
            + WriteName(choice.others.front())
            + " substituiu isso depois, neste ou noutro equipamento que tinha o mesmo bloco; não há como saber se "
              "aquela gravação é deste equipamento";
    case Kind::Twins:
        return "Mais de uma gravação deixou exatamente o bloco que este equipamento tem, e nada o substituiu depois: "
               "equipamentos diferentes receberam o mesmo bloco, e não há como saber qual gravação é a deste";
    case Kind::KeptBlockUnreadable:
        return "O bloco que " + WriteName(*choice.write) + " substituiu não pode ser lido: " + choice.why;
    case Kind::KeptBlockOfAnotherKind: {
        const DeviceIdentity& kept = choice.replaced.identity;
        return "O bloco que " + WriteName(*choice.write) + " substituiu é de outro equipamento ("
            + Printable(kept.Modelo) + ", layout " + std::to_string(kept.VersaoConfig) + ", "
            + std::to_string(kept.Tamanho) + " bytes no arquivo; " + Printable(identity.Modelo) + ", layout "
            + std::to_string(identity.VersaoConfig) + ", " + std::to_string(identity.Tamanho)
            + " bytes no equipamento)";
    }
    }
    return {};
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
    if (choice.kind != UndoChoice::Kind::Undo) {
        const auto key = DeviceKeyIn(identity.Modelo, identity.VersaoConfig, current);
        std::string writes;
        for (const HistoryEntry& write :
             choice.kind == UndoChoice::Kind::Twins ? choice.others : std::vector<HistoryEntry> {})
            writes += "\n  " + WriteName(write) + ": " + Printable(PathText(folder / PathFromUtf8(write.file)));
        run.End(Refusal(choice, folder, identity, key) + "; nada foi gravado." + writes + "\n"
                    + NextStep(invocation, identity, key),
                ExitStatus::Usage);
    }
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
