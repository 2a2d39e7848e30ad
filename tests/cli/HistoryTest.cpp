// The history kept by kv38t: the block each write replaces and how the
// write ended; a history that cannot be written stops kv38t before it
// writes; history lists and prunes it; undo puts the block back, and never
// over a later change.

#include "history/History.h"
#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "cli/commission/CommissionFiles.h"
#include "config/Configuracoes.h"
#include "history/HistoryIndex.h"
#include "support/CliRun.h"
#include "support/FileSizeLimit.h"
#include "support/HistoryUnderTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace {

// kv38t's logic, asked to stop once the device has received so many requests.
CliResult RunStoppingAfter(sim::PtyDevice& device, std::size_t requests, const std::vector<std::string>& args)
{
    CliRun run;
    run.stopRequested = [&device, requests] { return Exchanges(device.Device()).size() >= requests; };
    return run(args);
}

// A backup of another device's block, for restore.
std::string BackupIn(const TempFolder& folder)
{
    sim::PtyDevice source(AllKinds[1].Settings(Numbered(300, 40)));
    const std::string file = (folder / "modelo.json").string();
    EXPECT_EQ(RunKv38t({ "-p", source.PortPath(), "backup", file, "--force" }).status, 0);
    return file;
}

// A plan of one device, for commission.
std::string PlanIn(const TempFolder& folder)
{
    return WritePlan(folder / "plano.csv", "DeviceID\n777\n").string();
}

}

TEST(CliHistory, EachWriteKeepsTheBlockItReplacesAndALineWithHowItEnded)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::optional<sim::Fault> fault;
        std::size_t stopAfter;
        int status;
        const char* program;
        EntryResult result;
        const char* detail;
    } cases[] = {
        { "set", { "set", "DeviceID=777" }, std::nullopt, 0, 0, "kv38t set", EntryResult::Saved, "sem reinício" },
        { "set and restart",
          { "set", "DeviceID=777", "--restart" },
          std::nullopt,
          0,
          0,
          "kv38t set",
          EntryResult::Saved,
          "reiniciado" },
        { "restart unconfirmed",
          { "set", "DeviceID=777", "--restart" },
          sim::Fault { sim::FaultKind::NoAnswer, 'X', 1 },
          0,
          3,
          "kv38t set",
          EntryResult::SavedRestartUnconfirmed,
          "o equipamento não confirmou o reinício" },
        { "a piece unanswered",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 },
          0,
          1,
          "kv38t set",
          EntryResult::Failed,
          "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128" },
        { "the save unanswered",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::NoAnswer, 'S', 1 },
          0,
          4,
          "kv38t set",
          EntryResult::MaybeSaved,
          "Erro salvando as configurações! Causa: nenhuma resposta em 500 ms ao pedido de salvar" },
        { "the save's reply garbled",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::BadCrc, 'S', 1 },
          0,
          4,
          "kv38t set",
          EntryResult::MaybeSaved,
          "Erro salvando as configurações! Causa: CRC inválido na resposta ao pedido de salvar" },
        { "stopped after two pieces",
          { "set", "DeviceID=777" },
          std::nullopt,
          9,
          130,
          "kv38t set",
          EntryResult::Interrupted,
          "Interrompido durante a gravação (256 de 300 bytes enviados)" },
        { "a verification that finds the old values",
          { "set", "DeviceID=777", "--verify" },
          sim::Fault { sim::FaultKind::KeepOld, 'W', 1 },
          0,
          1,
          "kv38t set",
          EntryResult::Saved,
          "sem reinício; Verificação falhou" },
        { "restore",
          { "restore", "{BACKUP}" },
          std::nullopt,
          0,
          0,
          "kv38t restore",
          EntryResult::Saved,
          "sem reinício" },
        { "restore stopped",
          { "restore", "{BACKUP}" },
          std::nullopt,
          9,
          130,
          "kv38t restore",
          EntryResult::Interrupted,
          "Interrompido durante a gravação" },
        { "commission",
          { "commission", "{PLAN}" },
          std::nullopt,
          0,
          0,
          "kv38t commission",
          EntryResult::Saved,
          "reiniciado" },
        { "commission, a piece unanswered",
          { "commission", "{PLAN}" },
          sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 },
          0,
          1,
          "kv38t commission",
          EntryResult::Failed,
          "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128" },
        { "commission, the save's reply garbled",
          { "commission", "{PLAN}" },
          sim::Fault { sim::FaultKind::BadCrc, 'S', 1 },
          0,
          1,
          "kv38t commission",
          EntryResult::MaybeSaved,
          "Erro salvando as configurações! Causa: CRC inválido na resposta ao pedido de salvar" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest history;
        TempFolder folder;
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        std::vector<std::string> args { "-p", device.PortPath() };
        for (const std::string& arg : c.args)
            args.push_back(arg == "{BACKUP}" ? BackupIn(folder) : arg == "{PLAN}" ? PlanIn(folder) : arg);
        const std::vector<std::uint8_t> held = device.Device().SavedBlock();
        if (c.fault)
            device.Device().AddFault(*c.fault);
        const CliResult result = c.stopAfter ? RunStoppingAfter(device, c.stopAfter, args) : RunKv38t(args);
        EXPECT_EQ(result.status, c.status) << result.err;

        const std::vector<HistoryEntry> entries = history.Entries();
        ASSERT_EQ(entries.size(), 1u);
        const HistoryEntry& entry = entries.front();
        EXPECT_EQ(history.KeptBlock(entry), held);
        EXPECT_EQ(entry.program, c.program);
        EXPECT_EQ(entry.port, device.PortPath());
        EXPECT_EQ(entry.identity.Modelo, "KV38T-B");
        EXPECT_EQ(entry.identity.Tamanho, 300u);
        EXPECT_EQ(entry.result, c.result) << EntryResultName(entry.result);
        EXPECT_TRUE(entry.detail.starts_with(c.detail)) << entry.detail;
        EXPECT_EQ(entry.writtenCrc32.size(), 8u);
    }
}

// Nothing is sent beyond the reads when the history cannot keep what the
// device holds; --no-history writes without it.
TEST(CliHistory, AHistoryThatCannotBeWrittenStopsTheWriteUnlessNoHistoryIsGiven)
{
    TempFolder folder;
    const std::string blocked = (FileInTheWay(folder / "arquivo") / "historico").string();
    const HistoryUnderTest history(blocked);
    const struct {
        std::vector<std::string> args;
        std::string reads;
    } cases[] = {
        { { "set", "DeviceID=777" }, "IRRRRR" },
        { { "restore", "{BACKUP}" }, "IRRRRR" },
        { { "undo" }, "IRRRRR" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        std::vector<std::string> args { "-p", device.PortPath() };
        for (const std::string& arg : c.args)
            args.push_back(arg == "{BACKUP}" ? BackupIn(folder) : arg);
        const CliResult refused = RunKv38t(args);
        EXPECT_NE(refused.status, 0);
        EXPECT_EQ(Exchanges(device.Device()), c.reads);
        EXPECT_EQ(device.Device().SaveCount(), 0);
        EXPECT_NE(refused.err.find(blocked), std::string::npos) << refused.err;
        if (c.args.front() == "undo")
            continue;
        EXPECT_NE(refused.err.find("Nada foi gravado no equipamento; para gravar sem guardar o que ele tinha, use "
                                   "--no-history."),
                  std::string::npos)
            << refused.err;
        args.push_back("--no-history");
        const CliResult written = RunKv38t(args);
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(device.Device().SaveCount(), 1);
        EXPECT_FALSE(std::filesystem::exists(blocked));
    }
}

TEST(CliUndo, PutsBackTheBlockTheLastSavedWriteReplacedAndKeepsItsOwnWrite)
{
    for (const DeviceKind& kind : { AllKinds[1], AllKinds[3] }) {
        SCOPED_TRACE(kind.Name());
        const HistoryUnderTest history;
        sim::PtyDevice device(kind.Settings(Numbered(300, 5)));
        const bool b = kind.model == "KV38T-B";
        const std::vector<std::uint8_t> original = device.Device().SavedBlock();
        ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", b ? "StationAddress=9" : "BaudrateModbus=38400" }).status,
                  0);
        const std::vector<std::uint8_t> afterFirst = device.Device().SavedBlock();
        ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", b ? "DeviceID=777" : "EnderecoModbus=99" }).status, 0);

        const CliResult undo = RunKv38t({ "-p", device.PortPath(), "undo" });
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(device.Device().SavedBlock(), afterFirst);
        EXPECT_NE(undo.err.find("Desfazendo a gravação de "), std::string::npos) << undo.err;
        const std::vector<HistoryEntry> entries = history.Entries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries.back().program, "kv38t undo");
        EXPECT_EQ(entries.back().result, EntryResult::Saved);

        // The undo is the last saved write now: undoing it puts its block back.
        ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "undo" }).status, 0);
        EXPECT_NE(device.Device().SavedBlock(), afterFirst);
        EXPECT_NE(device.Device().SavedBlock(), original);
    }
}

TEST(CliUndo, RefusesWithoutWritingWhenTheDeviceChangedSinceOrTheHistoryHasNoWriteOfIt)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    const CliResult none = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("não tem gravação salva deste equipamento (KV38T-B, DeviceID "), std::string::npos)
        << none.err;

    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=11", "--no-history" }).status, 0);
    const std::string before = Exchanges(device.Device());
    const CliResult changed = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(changed.status, 2);
    EXPECT_EQ(Exchanges(device.Device()).substr(before.size()), "IRRRRR");
    EXPECT_NE(changed.err.find("O equipamento mudou desde a gravação de "), std::string::npos) << changed.err;
    EXPECT_NE(changed.err.find("(StationAddress 11 no equipamento, 9 deixado pela gravação); nada foi gravado."),
              std::string::npos)
        << changed.err;
    EXPECT_EQ(SavedValue(device.Device(), 1, Campo::StationAddress), 11u);
    EXPECT_EQ(history.Entries().size(), 1u);
}

TEST(CliHistory, ListsNewestFirstAndChoosesByDeviceAndPort)
{
    const HistoryUnderTest history;
    sim::PtyDevice first(AllKinds[1].Settings(Numbered(300, 5)));
    sim::PtyDevice second(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", first.PortPath(), "set", "DeviceID=101" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", second.PortPath(), "set", "DeviceID=202" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", first.PortPath(), "set", "StationAddress=7" }).status, 0);

    const auto listed = [](const std::vector<std::string>& more) {
        std::vector<std::string> args { "history", "--json" };
        args.insert(args.end(), more.begin(), more.end());
        const CliResult result = RunKv38t(args);
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> changes;
        for (const auto& entry : nlohmann::json::parse(result.out))
            changes.push_back(entry["changes"][0]["parameter"].get<std::string>() + "="
                              + std::to_string(entry["changes"][0]["after"].get<int>()));
        return changes;
    };
    EXPECT_EQ(listed({}), (std::vector<std::string> { "StationAddress=7", "DeviceID=202", "DeviceID=101" }));
    EXPECT_EQ(listed({ "--device", "101" }), (std::vector<std::string> { "StationAddress=7", "DeviceID=101" }));
    EXPECT_EQ(listed({ "--port", second.PortPath() }), (std::vector<std::string> { "DeviceID=202" }));

    const CliResult text = RunKv38t({ "history", "--device", "202" });
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("  kv38t set  " + second.PortPath() + "  KV38T-B  DeviceID "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\xE2\x86\x92"
                            "202  salvo (sem reinício)\n    DeviceID "),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.err.find("Histórico em " + history.Folder().string() + ": 1 gravação(ões)."), std::string::npos)
        << text.err;
}

// Entries older than the days given go, with their files; the rest stay,
// and so does an index with lines that are no entry, untouched.
TEST(CliHistory, PruneRemovesOldEntriesAndTheirFilesOnly)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=101" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=102" }).status, 0);
    const std::filesystem::path index = history.Folder() / "historico.csv";
    std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 2u);
    entries[0].when = "2020-01-02 03:04:05";
    {
        std::ofstream rewritten(index, std::ios::binary | std::ios::trunc);
        rewritten << HistoryIndex::Head() << HistoryIndex::Line(entries[0]) << HistoryIndex::Line(entries[1]);
    }
    const CliResult pruned = RunKv38t({ "history", "--prune", "30" });
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_EQ(pruned.out, "1 gravação(ões) de mais de 30 dia(s) removida(s) do histórico, 1 arquivo(s) apagado(s).\n");
    EXPECT_FALSE(std::filesystem::exists(history.Folder() / entries[0].file));
    EXPECT_TRUE(std::filesystem::exists(history.Folder() / entries[1].file));
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries().front().file, entries[1].file);

    {
        std::ofstream(index, std::ios::app) << "uma linha escrita à mão\r\n";
    }
    const CliResult refused = RunKv38t({ "history", "--prune", "1" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("1 linha(s) que não são de uma gravação; nada foi removido"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(std::filesystem::exists(history.Folder() / entries[1].file));
}

// The new index cannot be written (a full disk): said as such, and nothing
// is removed.
TEST(CliHistory, APruneWhoseIndexCannotBeWrittenRemovesNothing)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=101" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=102" }).status, 0);
    std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 2u);
    entries[0].when = "2020-01-02 03:04:05";
    const std::string index = HistoryIndex::Head() + HistoryIndex::Line(entries[0]) + HistoryIndex::Line(entries[1]);
    std::ofstream(history.Folder() / "historico.csv", std::ios::binary | std::ios::trunc) << index;
    CliResult pruned;
    {
        FileSizeLimit disk;
        disk.Set(64);
        pruned = RunKv38t({ "history", "--prune", "30" });
    }
    EXPECT_EQ(pruned.status, 1);
    EXPECT_NE(pruned.err.find("kv38t: o histórico em " + history.Folder().string() + " não pode ser limpo: "),
              std::string::npos)
        << pruned.err;
    EXPECT_TRUE(std::filesystem::exists(history.Folder() / entries[0].file));
    EXPECT_EQ(FileText(history.Folder() / "historico.csv"), index);
}

TEST(CliHistory, AHistoryFolderThatIsAFileIsToldAndPruningEverythingAtOnceIsRefused)
{
    TempFolder folder;
    const HistoryUnderTest history(FileInTheWay(folder / "arquivo"));
    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(
        listed.err.find("o histórico em " + (folder / "arquivo").string() + " não pode ser lido: Not a directory"),
        std::string::npos)
        << listed.err;
    const CliResult none = RunKv38t({ "history", "--prune", "0" });
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("a opção --prune precisa de um número de 1 a 36500, e não \"0\""), std::string::npos)
        << none.err;
}
