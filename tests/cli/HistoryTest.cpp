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
#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/FileSizeLimit.h"
#include "support/HistoryUnderTest.h"
#include "support/TempFolder.h"
#include "text/PrintableText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

// kv38t's logic, asked to stop once the device has received so many requests.
CliResult RunStoppingAfter(sim::PtyDevice& device, std::size_t requests, const std::vector<std::string>& args)
{
    // The run asks stopRequested as it goes. Exchanges gives one letter for each request the
    // device has received, so its length is the count to compare, with reads counted as well as
    // writes. The device is captured by reference and outlives the run, which ends before this
    // function returns.
    CliRun run;
    run.stopRequested = [&device, requests] { return Exchanges(device.Device()).size() >= requests; };
    return run(args);
}

// A backup of another device's block, for restore.
std::string BackupIn(const TempFolder& folder)
{
    // The source is a device of its own, with a block numbered from 40 where the tests' devices
    // start from 5, so restoring the file really changes the target. It is gone once the file is
    // written. A backup adds no entry to the history, which the tests that count entries rely on.
    sim::PtyDevice source(AllKinds[1].Settings(Numbered(300, 40)));
    const std::string file = (folder / "modelo.json").string();
    // --force lets the same folder be asked for a backup more than once. The check is an EXPECT
    // because an ASSERT can only stand in a function that returns nothing.
    EXPECT_EQ(RunKv38t({ "-p", source.PortPath(), "backup", file, "--force" }).status, 0);
    return file;
}

// A plan of one device, for commission.
std::string PlanIn(const TempFolder& folder)
{
    // One column and one row: the device gets the DeviceID 777, the same value the set cases
    // write.
    return WritePlan(folder / "plano.csv", "DeviceID\n777\n").string();
}

// A line of the index as the tool writes it, from a write kept in it.
HistoryEntry EntryLike(const HistoryEntry& kept, const std::string& when)
{
    // Everything but the time stays as it was, the file name included, so the new line points to
    // the same kept block as the entry it was copied from. Tests use it for old entries, for
    // filling the index and for cut lines.
    HistoryEntry e = kept;
    e.when = when;
    return e;
}

void AddToFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is a temporary, so the bytes are flushed and the file closed before the next
    // statement reads it. Binary mode keeps line ends as given, and nothing is added: text without
    // a line end stays a cut line.
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

}

// Each case runs one command against a fresh device and checks two accounts of the outcome, the
// exit status and the history's entry. They need not agree: a write can be saved and the run still
// fail.
TEST(CliHistory, EachWriteKeepsTheBlockItReplacesAndALineWithHowItEnded)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        // The kind of fault, the request's letter and which request of that letter it strikes.
        // {NoAnswer, 'W', 2} silences the second piece of the block, which starts at address 128,
        // as the expected message says.
        std::optional<sim::Fault> fault;
        // The number of requests after which the run is asked to stop; 0 means it is never asked.
        // With 9, two pieces of the block have been sent, 256 of its 300 bytes.
        std::size_t stopAfter;
        // The same ending can give different statuses: a save whose reply is lost or garbled ends
        // set with 4, but commission with 1.
        int status;
        const char* program;
        // A save with no usable reply is MaybeSaved, since the device may have done it. A failed
        // verification is still Saved, because the comparison comes after the save.
        WriteEnding ending;
        // Only the beginning of the entry's detail, so a case can leave out what follows, such as
        // the byte count after "Interrompido durante a gravação".
        const char* detail;
    } cases[] = {
        { "set", { "set", "DeviceID=777" }, std::nullopt, 0, 0, "kv38t set", WriteEnding::Saved, "sem reinício" },
        { "set and restart",
          { "set", "DeviceID=777", "--restart" },
          std::nullopt,
          0,
          0,
          "kv38t set",
          WriteEnding::Saved,
          "reiniciado" },
        { "restart unconfirmed",
          { "set", "DeviceID=777", "--restart" },
          sim::Fault { sim::FaultKind::NoAnswer, 'X', 1 },
          0,
          3,
          "kv38t set",
          WriteEnding::SavedRestartUnconfirmed,
          "o equipamento não confirmou o reinício" },
        { "a piece unanswered",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 },
          0,
          1,
          "kv38t set",
          WriteEnding::Failed,
          "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128" },
        { "the save unanswered",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::NoAnswer, 'S', 1 },
          0,
          4,
          "kv38t set",
          WriteEnding::MaybeSaved,
          "Erro salvando as configurações! Causa: nenhuma resposta em 500 ms ao pedido de salvar" },
        { "the save's reply garbled",
          { "set", "DeviceID=777" },
          sim::Fault { sim::FaultKind::BadCrc, 'S', 1 },
          0,
          4,
          "kv38t set",
          WriteEnding::MaybeSaved,
          "Erro salvando as configurações! Causa: CRC inválido na resposta ao pedido de salvar" },
        { "stopped after two pieces",
          { "set", "DeviceID=777" },
          std::nullopt,
          9,
          130,
          "kv38t set",
          WriteEnding::Interrupted,
          "Interrompido durante a gravação (256 de 300 bytes enviados)" },
        { "a verification that finds the old values",
          { "set", "DeviceID=777", "--verify" },
          sim::Fault { sim::FaultKind::KeepOld, 'W', 1 },
          0,
          1,
          "kv38t set",
          WriteEnding::Saved,
          "sem reinício; Verificação falhou" },
        { "restore",
          { "restore", "{BACKUP}" },
          std::nullopt,
          0,
          0,
          "kv38t restore",
          WriteEnding::Saved,
          "sem reinício" },
        { "restore stopped",
          { "restore", "{BACKUP}" },
          std::nullopt,
          9,
          130,
          "kv38t restore",
          WriteEnding::Interrupted,
          "Interrompido durante a gravação" },
        { "commission",
          { "commission", "{PLAN}" },
          std::nullopt,
          0,
          0,
          "kv38t commission",
          WriteEnding::Saved,
          "reiniciado" },
        { "commission, a piece unanswered",
          { "commission", "{PLAN}" },
          sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 },
          0,
          1,
          "kv38t commission",
          WriteEnding::Failed,
          "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128" },
        { "commission, the save's reply garbled",
          { "commission", "{PLAN}" },
          sim::Fault { sim::FaultKind::BadCrc, 'S', 1 },
          0,
          1,
          "kv38t commission",
          WriteEnding::MaybeSaved,
          "Erro salvando as configurações! Causa: CRC inválido na resposta ao pedido de salvar" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // History, folder and device are made anew for each case; the check for exactly one entry
        // below depends on it.
        const HistoryUnderTest history;
        TempFolder folder;
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        std::vector<std::string> args { "-p", device.PortPath() };
        // The placeholders are filled in here because the backup and the plan are written into
        // this case's folder, which does not exist yet when the table is built.
        for (const std::string& arg : c.args)
            args.push_back(arg == "{BACKUP}" ? BackupIn(folder) : arg == "{PLAN}" ? PlanIn(folder) : arg);
        // Taken before the run, as the block the write is about to replace.
        const std::vector<std::uint8_t> held = device.Device().SavedBlock();
        if (c.fault)
            device.Device().AddFault(*c.fault);
        const CliResult result = c.stopAfter ? RunStoppingAfter(device, c.stopAfter, args) : RunKv38t(args);
        EXPECT_EQ(result.status, c.status) << result.err;

        const std::vector<HistoryEntry> entries = history.Entries();
        // An ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(entries.size(), 1u);
        const HistoryEntry& entry = entries.front();
        // This holds for the failed and interrupted cases too: the block has to be kept before the
        // first piece is sent, or a write that stops halfway would leave no copy of it.
        EXPECT_EQ(history.KeptBlock(entry), held);
        EXPECT_EQ(entry.program, c.program);
        EXPECT_EQ(entry.port, device.PortPath());
        EXPECT_EQ(entry.identity.Modelo, "KV38T-B");
        EXPECT_EQ(entry.identity.Tamanho, 300u);
        EXPECT_EQ(entry.ending, c.ending) << HistoryWord(entry.ending);
        EXPECT_TRUE(entry.detail.starts_with(c.detail)) << entry.detail;
        EXPECT_EQ(entry.writtenCrc32.size(), 8u);
    }
}

// Nothing is sent beyond the reads when the history cannot keep what the
// device holds; --no-history writes without it.
TEST(CliHistory, AHistoryThatCannotBeWrittenStopsTheWriteUnlessNoHistoryIsGiven)
{
    TempFolder folder;
    // A plain file stands where the parent folder should be, so the history's folder cannot be
    // created below it. Unlike permission bits, this stops root as well.
    const std::string blocked = (FileInTheWay(folder / "arquivo") / "historico").string();
    const HistoryUnderTest history(blocked);
    const struct {
        std::vector<std::string> args;
        // The requests the refused run may make: one identification and five reads of the 300-byte
        // block. A W or an S here would mean the device was touched.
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
        // The reads come first because the block they fetch is what the history is asked to keep;
        // the refusal falls between them and the first write.
        EXPECT_EQ(Exchanges(device.Device()), c.reads);
        EXPECT_EQ(device.Device().SaveCount(), 0);
        EXPECT_NE(refused.err.find(blocked), std::string::npos) << refused.err;
        // undo takes the block it puts back from this same history, so leaving the history out
        // could not let it go ahead.
        if (c.args.front() == "undo")
            continue;
        EXPECT_NE(refused.err.find("Nada foi gravado no equipamento; para gravar sem guardar o que ele tinha, use "
                                   "--no-history."),
                  std::string::npos)
            << refused.err;
        // The same command on the same device, with one option more. The save count of 1
        // afterwards belongs to this run alone, as it was 0 after the refusal.
        args.push_back("--no-history");
        const CliResult written = RunKv38t(args);
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(device.Device().SaveCount(), 1);
        // Writing without the history must not try to create its folder either.
        EXPECT_FALSE(std::filesystem::exists(blocked));
    }
}

// Two writes give three states of the block: original, after the first and after the second. One
// undo has to lead back to the middle one, which shows that it takes the last write and not the
// oldest block kept.
TEST(CliUndo, PutsBackTheBlockTheLastSavedWriteReplacedAndKeepsItsOwnWrite)
{
    for (const DeviceKind& kind : { AllKinds[1], AllKinds[3] }) {
        SCOPED_TRACE(kind.Name());
        const HistoryUnderTest history;
        sim::PtyDevice device(kind.Settings(Numbered(300, 5)));
        // The two kinds do not share these parameter names, so each write picks one its model has.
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
        // Two sets and the undo itself. The undo keeps the block it replaces like any other write,
        // and that is what makes it possible to undo it.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries.back().program, "kv38t undo");
        EXPECT_EQ(entries.back().ending, WriteEnding::Saved);

        // The undo is the last saved write now: undoing it puts its block back.
        ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "undo" }).status, 0);
        // A second undo works as a redo, not as a further step back: the block again holds both
        // changes, so it equals neither the state after the first write nor the original.
        EXPECT_NE(device.Device().SavedBlock(), afterFirst);
        EXPECT_NE(device.Device().SavedBlock(), original);
    }
}

// Undo compares the device with what the last recorded write left there, and gives up when they
// differ or when there is nothing recorded. Both refusals end with status 2.
TEST(CliUndo, RefusesWithoutWritingWhenTheDeviceChangedSinceOrTheHistoryHasNoWriteOfIt)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    const CliResult none = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("não tem gravação salva deste equipamento (KV38T-B, DeviceID "), std::string::npos)
        << none.err;

    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    // This change bypasses the history, whose last entry still says the device was left with
    // StationAddress 9 while it now holds 11. Undoing over it would silently lose the 11.
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=11", "--no-history" }).status, 0);
    // Exchanges covers the device's whole life, so the letters gathered up to here are cut off
    // below to leave those of the undo alone.
    const std::string before = Exchanges(device.Device());
    const CliResult changed = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(changed.status, 2);
    // One identification and five reads: the undo has to look at the block to see the change, and
    // stops there.
    EXPECT_EQ(Exchanges(device.Device()).substr(before.size()), "IRRRRR");
    EXPECT_NE(changed.err.find("O equipamento mudou desde a gravação de "), std::string::npos) << changed.err;
    EXPECT_NE(changed.err.find("(StationAddress 11 no equipamento, 9 deixado pela gravação); nada foi gravado."),
              std::string::npos)
        << changed.err;
    EXPECT_EQ(SavedValue(device.Device(), 1, Campo::StationAddress), 11u);
    // The one entry is the first set. Neither the write with --no-history nor the refused undo
    // added another.
    EXPECT_EQ(history.Entries().size(), 1u);
}

// Two devices start with equal blocks and are written in turn, first, second, first, so that the
// order, the choice by device and the choice by port each give a different list.
TEST(CliHistory, ListsNewestFirstAndChoosesByDeviceAndPort)
{
    const HistoryUnderTest history;
    sim::PtyDevice first(AllKinds[1].Settings(Numbered(300, 5)));
    sim::PtyDevice second(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", first.PortPath(), "set", "DeviceID=101" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", second.PortPath(), "set", "DeviceID=202" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", first.PortPath(), "set", "StationAddress=7" }).status, 0);

    // Runs history --json with the given options and turns each entry into "parameter=value
    // after", in the order listed. The first change is enough, as each write here changes a single
    // parameter.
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
    // Newest means last in the index, not latest by date: a line appended later with an old date
    // is still listed first.
    EXPECT_EQ(listed({}), (std::vector<std::string> { "StationAddress=7", "DeviceID=202", "DeviceID=101" }));
    // The write that set DeviceID to 101 is found although the device had another ID before it, so
    // the ID a write leaves counts. The StationAddress write is found by the device's ID at the
    // time, not by what it changed.
    EXPECT_EQ(listed({ "--device", "101" }), (std::vector<std::string> { "StationAddress=7", "DeviceID=101" }));
    EXPECT_EQ(listed({ "--port", second.PortPath() }), (std::vector<std::string> { "DeviceID=202" }));

    const CliResult text = RunKv38t({ "history", "--device", "202" });
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("  kv38t set  " + second.PortPath() + "  KV38T-B  DeviceID "), std::string::npos)
        << text.out;
    // The three bytes are the UTF-8 arrow between the old and the new value. The literal is split
    // after them because a hexadecimal escape takes in all the hexadecimal digits that follow, and
    // would swallow the 202.
    EXPECT_NE(text.out.find("\xE2\x86\x92"
                            "202  salvo (sem reinício)\n    DeviceID "),
              std::string::npos)
        << text.out;
    // The count goes to stderr, apart from the entries on stdout, and is that of the chosen
    // entries: 1 here, although the history holds 3.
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
    // Age is judged by the time written in the index, so changing that field is enough to make an
    // entry old; the kept file itself stays as it is.
    entries[0].when = "2020-01-02 03:04:05";
    {
        // The index is built again from its head and the two lines, in binary so that line ends
        // stay as HistoryIndex makes them. The inner block closes the stream before the prune
        // reads the file.
        std::ofstream rewritten(index, std::ios::binary | std::ios::trunc);
        rewritten << HistoryIndex::Head() << HistoryIndex::Line(entries[0]) << HistoryIndex::Line(entries[1]);
    }
    const CliResult pruned = RunKv38t({ "history", "--prune", "30" });
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    // One entry is older than 30 days, and its block's file goes with it. The two counts are
    // separate because a removed line need not have a file that can be deleted.
    EXPECT_EQ(pruned.out, "1 gravação(ões) de mais de 30 dia(s) removida(s) do histórico, 1 arquivo(s) apagado(s).\n");
    EXPECT_FALSE(std::filesystem::exists(history.Folder() / entries[0].file));
    EXPECT_TRUE(std::filesystem::exists(history.Folder() / entries[1].file));
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries().front().file, entries[1].file);

    {
        // The line has its line end, so it counts as a whole line that is no entry and not as a
        // last line cut short, which a write would set aside.
        std::ofstream(index, std::ios::app) << "uma linha escrita à mão\r\n";
    }
    const CliResult refused = RunKv38t({ "history", "--prune", "1" });
    // One unreadable line stops the whole prune with status 1, even though the other line could be
    // read.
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
    // Declared outside the block so that the result is still there for the checks after it.
    CliResult pruned;
    {
        FileSizeLimit disk;
        // 64 bytes are fewer than a single line of the index takes, so the new index cannot be
        // completed. The limit is set only now, after the writes that fill the history and the
        // index made by hand.
        disk.Set(64);
        pruned = RunKv38t({ "history", "--prune", "30" });
    }
    EXPECT_EQ(pruned.status, 1);
    EXPECT_NE(pruned.err.find("kv38t: o histórico em " + history.Folder().string() + " não pode ser limpo: "),
              std::string::npos)
        << pruned.err;
    // The old entry's file is still there and the index is the same byte for byte. This fixes the
    // order inside a prune: the new index has to be complete before a block's file is deleted, or
    // a failure would leave lines without their blocks.
    EXPECT_TRUE(std::filesystem::exists(history.Folder() / entries[0].file));
    EXPECT_EQ(FileText(history.Folder() / "historico.csv"), index);
}

// Two different failures on one unusable folder. Listing fails with status 1 because of the
// folder, while --prune 0 ends with 2 and speaks of the option alone: the number's range, 1 to
// 36500, is checked first.
TEST(CliHistory, AHistoryFolderThatIsAFileIsToldAndPruningEverythingAtOnceIsRefused)
{
    TempFolder folder;
    const HistoryUnderTest history(FileInTheWay(folder / "arquivo"));
    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(
        listed.err.find("o histórico em " + (folder / "arquivo").string() + " não pode ser lido: não é uma pasta"),
        std::string::npos)
        << listed.err;
    const CliResult none = RunKv38t({ "history", "--prune", "0" });
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("a opção --prune precisa de um número de 1 a 36500, e não \"0\""), std::string::npos)
        << none.err;
}

// The audit's case: a program killed halfway through the index's line (a
// crash, a power cut), then another write. The cut line is set aside with a
// note, and both writes stay whole: listed, undone, pruned.
TEST(CliHistory, AProgramKilledHalfwayThroughItsLineCostsNoOtherWrite)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    const std::filesystem::path index = history.Folder() / "historico.csv";
    // The first 70 bytes of a whole line, without its line end, as a program stopped in the middle
    // of writing would leave it.
    const std::string cut = HistoryIndex::Line(EntryLike(history.Entries().at(0), "2026-12-15 10:00:00")).substr(0, 70);
    AddToFile(index, cut);

    // The next write has to deal with the cut line before adding its own; appended straight after
    // it, the new line would run together with the cut one and both would be unreadable.
    const CliResult second = RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=11" });
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string aside = (history.Folder() / "historico.csv.cortada").string();
    EXPECT_NE(second.err.find("Nota: a última linha do índice do histórico estava cortada (um programa parou no meio "
                              "dela); ela foi posta de lado em "
                              + aside + "."),
              std::string::npos)
        << second.err;
    // The cut text is kept as it was and given a line end, so that what is set aside later starts
    // on a line of its own.
    EXPECT_EQ(FileText(aside), cut + "\r\n");

    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.err.find(": 2 gravação(ões)."), std::string::npos) << listed.err;
    // The index holds whole lines again, so the note appears once, at the write that set the cut
    // line aside, and not at each listing.
    EXPECT_EQ(listed.err.find("Nota:"), std::string::npos) << listed.err;
    // "sem-registro" marks a kept block that has no line. The cut line was copied from the first
    // write and brought no block of its own, so there is none to report.
    EXPECT_EQ(listed.out.find("sem-registro"), std::string::npos) << listed.out;
    const CliResult undo = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(undo.status, 0) << undo.err;
    // The undo finds the second write whole and puts back the 9 that it replaced with 11.
    EXPECT_EQ(SavedValue(device.Device(), 1, Campo::StationAddress), 9u);
    // A prune refuses an index with lines it cannot read, so its success shows that nothing of the
    // cut line is left there.
    const CliResult pruned = RunKv38t({ "history", "--prune", "1" });
    EXPECT_EQ(pruned.status, 0) << pruned.err;
}

// A cut line that no write has set aside yet is told by history as such.
TEST(CliHistory, ACutLastLineIsToldByTheListing)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    // No line end follows, which makes this a cut last line and not a strange but whole one.
    AddToFile(history.Folder() / "historico.csv", "2026-12-15 10:00:00;kv38t set;/dev/tty");
    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 0);
    // Listing only tells of the cut line and names where the next write will put it. It still
    // succeeds, and counts the one whole entry.
    EXPECT_NE(listed.err.find("Nota: a última linha do índice em " + history.Folder().string()
                              + " está cortada (um programa parou no meio dela); a próxima gravação a põe de lado em "
                              + (history.Folder() / "historico.csv.cortada").string() + "."),
              std::string::npos)
        << listed.err;
    EXPECT_NE(listed.err.find(": 1 gravação(ões)."), std::string::npos) << listed.err;
}

// The real kv38t under a file size limit that its write's line passes, the
// signal at its default: the line is taken back and the run says why,
// instead of the program dying halfway through the line.
TEST(CliHistory, AFileSizeLimitFailsTheLineWholeInsteadOfCuttingIt)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    const std::filesystem::path index = history.Folder() / "historico.csv";
    // The copies below are made from this entry and name its file, so they add lines to the index
    // but no blocks to the folder.
    const HistoryEntry kept = history.Entries().at(0);
    // An index larger than a kept block's file, so that the line is the
    // first thing to pass the limit.
    for (int i = 0; i < 20; ++i)
        AddToFile(index, HistoryIndex::Line(EntryLike(kept, "2026-01-01 00:00:00")));
    const std::string before = FileText(index);
    // Guards the setup: the limit below is taken from the index's size, and only an index larger
    // than a block's file lets the block be kept and the line fail.
    ASSERT_GT(before.size(), 4000u);

    // An ignored signal stays ignored in the programs a process starts. It is therefore put at its
    // default here and again by env, so that kv38t itself has to cope with it.
    ASSERT_NE(std::signal(SIGXFSZ, SIG_DFL), SIG_ERR);
    // env starts prlimit, which sets the limit and then becomes kv38t. The limit leaves 100 bytes
    // after the index, less than a line needs, so the line can begin but not end within it.
    ChildProcess kv38t("/usr/bin/env",
                       { "--default-signal=XFSZ", "prlimit", "--fsize=" + std::to_string(before.size() + 100),
                         KV38T_CLI, "-p", device.PortPath(), "set", "StationAddress=11" });
    const ChildProcess::Ended ended = kv38t.Wait();
    EXPECT_EQ(ended.status, 1) << ended.err;
    EXPECT_NE(ended.err.find("O histórico não registrou o fim desta gravação (" + history.Folder().string() + ": "
                             + "o arquivo é grande demais); o que o equipamento tinha antes está em "),
              std::string::npos)
        << ended.err;
    // One save from the first set and one from this run: the device was written and saved. The
    // status of 1 speaks of the history's missing line, not of a failed write.
    EXPECT_EQ(device.Device().SaveCount(), 2);
    const std::string after = FileText(index);
    // Compared inside an EXPECT_TRUE so that a failure prints the index's last part and not two
    // texts of over 4000 bytes.
    EXPECT_TRUE(after == before) << "the index ends with: "
                                 << after.substr(std::min(after.size(), before.size()) - 100);

    // The block kept for that write is listed without its line.
    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.err.find("Nota:"), std::string::npos) << listed.err;
    // The first write's line, the 20 copies and the block that was left without a line: 1 + 20 + 1
    // = 22.
    EXPECT_NE(listed.err.find(": 22 gravação(ões)."), std::string::npos) << listed.err;
    EXPECT_NE(listed.out.find("sem-registro"), std::string::npos) << listed.out;
}

// A write that saved nothing reads as planned, in the index, the listing
// and the JSON; one whose save may have gone through reads as made.
TEST(CliHistory, AWriteThatSavedNothingShowsItsChangesAsPlanned)
{
    // Two faults on either side of the save. With the second piece unanswered no save is asked
    // for, so the change was only planned; with the save unanswered it may have taken effect.
    const struct {
        sim::Fault fault;
        const char* result;
        bool planned;
    } cases[] = {
        { { sim::FaultKind::NoAnswer, 'W', 2 }, "falhou", true },
        { { sim::FaultKind::NoAnswer, 'S', 1 }, "talvez-salvo", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const HistoryUnderTest history;
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        device.Device().AddFault(c.fault);
        // The run's result is dropped on purpose: both cases fail, and what matters here is the
        // entry they leave.
        RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=777" });
        const HistoryEntry entry = history.Entries().at(0);
        // The ID before the write is optional in an entry, so it is checked before it is read.
        ASSERT_TRUE(entry.deviceIdBefore.has_value());
        const std::string id = std::to_string(*entry.deviceIdBefore);
        // A write that saved nothing leaves the device with its old ID, so before and after are
        // equal; a possible save counts the new ID as the device's.
        EXPECT_EQ(entry.deviceIdAfter, c.planned ? *entry.deviceIdBefore : 777u);
        const std::string change = "DeviceID " + id + "\xE2\x86\x92" + "777";
        const std::string index = FileText(history.Folder() / "historico.csv");
        // With an old ID of 5, the failed write reads ";5;5;planejado, não salvo: DeviceID
        // 5→777;falhou;" and the uncertain one ";5;777;DeviceID 5→777;talvez-salvo;".
        EXPECT_NE(index.find(";" + id + ";" + (c.planned ? id : "777") + ";"
                             + (c.planned ? "planejado, não salvo: " : "") + change + ";" + c.result + ";"),
                  std::string::npos)
            << index;

        const CliResult listed = RunKv38t({ "history" });
        // The entry's heading shows an arrow only where the ID may have changed: "DeviceID 5
        // falhou (" against "DeviceID 5→777  talvez-salvo (".
        EXPECT_NE(listed.out.find("  DeviceID " + id
                                  + (c.planned ? ""
                                               : "\xE2\x86\x92"
                                                 "777")
                                  + "  " + c.result + " ("),
                  std::string::npos)
            << listed.out;
        EXPECT_NE(listed.out.find("\n    " + std::string(c.planned ? "planejado, não salvo: " : "") + change + "\n"),
                  std::string::npos)
            << listed.out;
        const auto json = nlohmann::json::parse(RunKv38t({ "history", "--json" }).out);
        // In the JSON the value after is 777 in both cases, so a reader has to look at
        // changesPlanned to know whether it was only meant.
        EXPECT_EQ(json.at(0)["changesPlanned"], c.planned);
        EXPECT_EQ(json.at(0)["changes"][0]["after"], 777);
    }
}

// Escape sequences written into the index (by hand, or a device's text)
// reach the terminal as text; the JSON keeps them as JSON escapes them.
TEST(CliHistory, TextsFromTheIndexReachTheTerminalEscaped)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    HistoryEntry e = history.Entries().at(0);
    // Two sequences a terminal would obey if they reached it raw: one sets the window's title,
    // ended by the bell character, and one clears the screen.
    const std::string escape = "\x1B]0;título\x07\x1B[2J";
    e.when += escape;
    e.program += escape;
    e.port += escape;
    e.identity.Modelo += escape;
    e.identity.Versao += escape;
    e.detail += escape;
    e.changes.at(0).name += escape;
    e.file += escape;
    // The index is replaced by its head and this single line, so each text listed below comes from
    // the altered entry.
    std::ofstream(history.Folder() / "historico.csv", std::ios::binary | std::ios::trunc)
        << HistoryIndex::Head() << HistoryIndex::Line(e);

    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The raw escape and bell must be absent from the output as a whole, not only from the fields
    // looked for below.
    EXPECT_EQ(listed.out.find('\x1B'), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find('\x07'), std::string::npos) << listed.out;
    // Absence alone would also be met by dropping the texts, so each must be found in the form
    // Printable gives it. The version and the file name are altered too, but not looked for here.
    for (const std::string& text : { e.when, e.program, e.port, e.identity.Modelo, e.detail, e.changes.at(0).name })
        EXPECT_NE(listed.out.find(Printable(text)), std::string::npos) << Printable(text) << "\n" << listed.out;

    const CliResult json = RunKv38t({ "history", "--json" });
    EXPECT_EQ(json.out.find('\x1B'), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\\u001b]0;título\\u0007\\u001b[2J"), std::string::npos) << json.out;
    const auto parsed = nlohmann::json::parse(json.out);
    // Once parsed, the texts equal those put into the index, sequences included: a program reading
    // the JSON gets the true values, and not the form made for the terminal.
    EXPECT_EQ(parsed.at(0)["program"], e.program);
    EXPECT_EQ(parsed.at(0)["detail"], e.detail);
}

// A kept file's path is shown as the system writes it: a backslash, which
// every Windows path holds, stays one backslash; a control character in it
// is still escaped.
TEST(CliHistory, AKeptFilesPathIsShownAsTheSystemWritesIt)
{
    const TempFolder place;
    // On Linux a backslash is an ordinary character in a name, so this one folder name can carry
    // both a backslash and a real escape character.
    const HistoryUnderTest history(place / "kv38t\\hist\x1B[2J");
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);

    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The expected text is kv38t\hist\x1B[2J/ with single backslashes: the first is the name's
    // own, kept as it is, and the second begins the four characters that stand for the escape. The
    // slash at the end shows that the file's name follows.
    EXPECT_NE(listed.out.find("kv38t\\hist\\x1B[2J/"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find('\x1B'), std::string::npos) << listed.out;
}

// A link in the index's place: the write stops before anything is sent to
// be written, and history says why; the link's target is left as it was.
TEST(CliHistory, ALinkInTheIndexsPlaceIsRefusedWithTheReason)
{
    const HistoryUnderTest history;
    TempFolder elsewhere;
    // No write has been made yet, so the folder is created here to give the link a place.
    std::filesystem::create_directories(history.Folder());
    // The target exists and can be written, so following the link would succeed and show in its
    // content; the last check compares that content.
    std::ofstream(elsewhere / "alvo.csv") << "outro arquivo\n";
    std::filesystem::create_symlink(elsewhere / "alvo.csv", history.Folder() / "historico.csv");
    // The reason is one text, expected in the messages of both set and history.
    const std::string why = (history.Folder() / "historico.csv").string()
        + " é um link simbólico, e ele não é seguido, para que nada seja lido nem escrito fora da pasta; ponha no "
          "lugar do link o próprio arquivo";

    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    const CliResult set = RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" });
    EXPECT_EQ(set.status, 1);
    // The refusal comes before the save, as with a history that cannot be written.
    EXPECT_EQ(device.Device().SaveCount(), 0);
    EXPECT_NE(set.err.find(why + ". Nada foi gravado no equipamento"), std::string::npos) << set.err;
    const CliResult listed = RunKv38t({ "history" });
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.err.find("não pode ser lido: " + why), std::string::npos) << listed.err;
    EXPECT_EQ(FileText(elsewhere / "alvo.csv"), "outro arquivo\n");
}

// An arquivo outside the folder: listed as ignored, and a prune that
// removes its line leaves that file alone.
TEST(CliHistory, AFileNamedOutsideTheFolderIsNeverOpenedNorRemoved)
{
    // The history is a folder inside this one, so "../fora.json" leads to a real file that the
    // test owns, which would be lost if a prune followed the name.
    TempFolder place;
    const HistoryUnderTest history(place / "historico");
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    std::ofstream(place / "fora.json") << "{}";
    // An old date makes the entry one that --prune 30 removes, while the real write's entry, made
    // just now, stays.
    HistoryEntry e = EntryLike(history.Entries().at(0), "2020-01-02 03:04:05");
    e.file = "../fora.json";
    AddToFile(history.Folder() / "historico.csv", HistoryIndex::Line(e));

    const CliResult listed = RunKv38t({ "history" });
    EXPECT_NE(
        listed.out.find("    arquivo ignorado: \"../fora.json\" não é um nome de arquivo da pasta do histórico\n"),
        std::string::npos)
        << listed.out;
    EXPECT_NE(listed.err.find("Nota: 1 linha(s) do índice em " + history.Folder().string()
                              + " dão como arquivo algo que não é um nome de arquivo da pasta"),
              std::string::npos)
        << listed.err;
    // Its line is the index's last, listed first.
    EXPECT_EQ(nlohmann::json::parse(RunKv38t({ "history", "--json" }).out).at(0)["file"], nullptr);

    const CliResult pruned = RunKv38t({ "history", "--prune", "30" });
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    // The line goes but no file does: the entry is counted as removed, and the file outside is
    // left out of the count of deleted ones.
    EXPECT_EQ(pruned.out, "1 gravação(ões) de mais de 30 dia(s) removida(s) do histórico, 0 arquivo(s) apagado(s).\n");
    EXPECT_NE(pruned.err.find("Nota: 1 das linhas removidas davam como arquivo algo que não é um nome de arquivo da "
                              "pasta do histórico; esse arquivo não foi apagado."),
              std::string::npos)
        << pruned.err;
    EXPECT_TRUE(std::filesystem::exists(place / "fora.json"));
    // The entry that stays is the real write's, so a bad file name in one line does not keep the
    // prune from treating the others normally.
    EXPECT_EQ(history.Entries().size(), 1u);
}

// A history without writes is no failure: the status is 0, and the output is still a JSON list, so
// a script can parse it without a special case.
TEST(CliHistory, AnEmptyHistoryListsAnEmptyJsonList)
{
    const HistoryUnderTest history;
    const CliResult json = RunKv38t({ "history", "--json" });
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "[]\n");
}
