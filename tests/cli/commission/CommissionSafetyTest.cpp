// Commissioning never gives two devices one address: a device is never
// written as a second row, nor twice by one plan, and the report never
// loses a device, whatever the technician, the devices, a rerun or the
// disk do. Each case against simulated devices on a line of this process.

#include "CommissionFiles.h"
#include "CommissionLines.h"
#include "CuedRun.h"
#include "config/Configuracoes.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/LineStream.h"
#include "support/SimulatorOnLink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A KV38T-B holding this DeviceID and StationAddress.
sim::DeviceSettings Holding(std::uint32_t deviceId, std::uint32_t stationAddress)
{
    Configuracao c;
    std::vector<std::uint8_t> block = Numbered(300, 5);
    c.Decodificar(block, 1);
    c.DeviceID = deviceId;
    c.StationAddress = static_cast<std::uint8_t>(stationAddress);
    c.Codificar(block, 1);
    return AllKinds[1].Settings(block);
}

// A first run of a plan of one row, its device on the line from the start
// and pulled out after; then the plan is the second text, for the run the
// test is about.
void FirstRowDoneThenPlan(const fs::path& plan, Line& line, sim::SimulatedDevice& device, const std::string& first,
                          const std::string& then, const std::vector<std::string>& more = {})
{
    WritePlan(plan, first);
    line.pty.Plug(device);
    ASSERT_EQ(CuedRun {}(Args(line, plan, more)).status, 0);
    line.pty.Unplug();
    WritePlan(plan, then);
}

bool Says(const CliResult& result, const std::string& text)
{
    return result.err.find(text) != std::string::npos;
}

// The simulator's device leaves the line, and another comes in its place.
void PlugInAnother(SimulatorOnLink& simulator)
{
    simulator.Process().Signal(SIGUSR2);
    simulator.Said().Until("another device plugged in");
}

}

// Row 2's device may hold its values without the row being done: its read
// back after the save fails, or the save's reply is lost or garbled on the
// line. Row 3's device, the last, stays on the line. A rerun names that
// device as row 3's and leaves it alone, and gives row 2 only to the device
// that holds its values: never to another, which would make two devices
// with one address.
TEST(CommissionSafety, ARerunNeverWritesADoneRowsDeviceAsAnotherRow)
{
    // Row 2's exchanges: the poll's I, set's I and five R, I W W W S, then
    // the read back's I R.
    const struct {
        const char* what;
        sim::Fault fault;
        const char* result;
        int saves;
    } cases[] = {
        { "the read back unanswered", { sim::FaultKind::NoAnswer, 'R', 6 }, "falhou-depois-de-salvar", 1 },
        { "the save's reply garbled", { sim::FaultKind::BadCrc, 'S', 1 }, "talvez-salvo", 1 },
        { "the save unanswered", { sim::FaultKind::NoAnswer, 'S', 1 }, "talvez-salvo", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", Plan3);
        Line line;
        sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB()), other(TypicalB());
        d2.AddFault(c.fault);
        // Device three goes in once device two has left, as the run asks: a
        // device that failed is known only by what it answers, which a
        // device plugged in its place at once would answer too.
        CuedRun first;
        first.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) },
                       { Connect(3, "Quadro 2"), 0, line.Plugs(d2) },
                       { Connect(4, "Quadro 3") + " à porta " + line.pty.PortPath() + ".", 0, line.Plugs(d3) },
                       { "desconecte-o", 0, line.Unplugs() } };
        const CliResult failed = first(Args(line, plan));
        EXPECT_EQ(failed.status, 1) << failed.err;
        EXPECT_EQ(d2.SaveCount(), c.saves);
        EXPECT_TRUE(Says(failed, "Com falha: linha 3 (Quadro 2).")) << failed.err;
        const auto rows = ReportRows(folder / "plano-relatorio.csv");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].at("resultado"), c.result);
        EXPECT_EQ(rows[1].at("DeviceID_plano"), "102");

        // Device three is still on the line; then a device that holds no
        // row's values comes before row 2's own.
        CuedRun rerun;
        rerun.cues = { { "já é a linha 4 (Quadro 3)", 0, line.Unplugs() },
                       { "Linha 3 (Quadro 2): gravado numa execução anterior", 1, line.Plugs(other) },
                       { "Nenhuma linha livre", 1, line.Unplugs() },
                       { "Linha 3 (Quadro 2): gravado numa execução anterior", 2, line.Plugs(d2) } };
        const CliResult again = rerun(Args(line, plan));
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(other.SaveCount(), 0);
        EXPECT_EQ(d3.SaveCount(), 1);
        EXPECT_EQ(SavedValue(d3, 1, Campo::DeviceID), 103u);
        EXPECT_EQ(SavedValue(d3, 1, Campo::StationAddress), 7u);
        EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), 102u);
        EXPECT_EQ(ReportRows(folder / "plano-relatorio.csv").back().at("resultado"), "ok");
    }
}

// A KV38T-M plan may give one address on two buses. Row B1's device saved
// and failed its read back; on the rerun that device is checked as B1's,
// though the done row A1 of the other segment holds the same values, and
// nothing tells the person to give it other values.
TEST(CommissionSafety, ADeviceHoldingAReservedRowsValuesIsCheckedAsThatRowBeforeADoneRowOfAnotherSegment)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv",
                                "label;segment;EnderecoModbus;BaudrateModbus\n"
                                "A1;A;11;19200\n"
                                "B1;B;11;19200\n");
    Line line;
    sim::SimulatedDevice a1(AllKinds[3].Settings()), b1(AllKinds[3].Settings());
    b1.AddFault({ sim::FaultKind::NoAnswer, 'R', 6 });
    CuedRun first;
    first.cues = { { Connect(2, "A1"), 0, line.Plugs(a1) },
                   { Connect(3, "B1"), 0, line.Plugs(b1) },
                   { "desconecte-o", 0, line.Unplugs() } };
    const CliResult failed = first(Args(line, plan));
    EXPECT_EQ(failed.status, 1) << failed.err;
    ASSERT_EQ(ReportRows(folder / "plano-relatorio.csv").back().at("resultado"), "falhou-depois-de-salvar");

    CuedRun rerun;
    rerun.cues = { { "Linha 3 (B1): gravado numa execução anterior", 0, line.Plugs(b1) } };
    const CliResult again = rerun(Args(line, plan));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(Says(again, "outros valores")) << again.err;
    EXPECT_EQ(b1.SaveCount(), 2);
    EXPECT_EQ(a1.SaveCount(), 1);
    const auto rows = ReportRows(folder / "plano-relatorio.csv");
    EXPECT_EQ(rows.back().at("label"), "B1");
    EXPECT_EQ(rows.back().at("resultado"), "ok");
}

// On a resume another device comes before the one an earlier run wrote
// without checking: it gets the next free row, and the run says that the
// row written before still waits for its own device, which is checked as
// that row once it comes.
TEST(CommissionSafety, OnAResumeAnotherDeviceTakesAFreeRowWhileTheWrittenOneWaitsForItsOwn)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", Plan3);
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    d1.AddFault({ sim::FaultKind::NoAnswer, 'R', 6 });
    auto stop = std::make_shared<std::atomic<bool>>(false);
    CuedRun first;
    first.stopRequested = [stop] { return stop->load(); };
    first.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) }, { "guarde-o à parte", 0, [&line, stop] {
                                                                       line.pty.Unplug();
                                                                       *stop = true;
                                                                   } } };
    EXPECT_EQ(first(Args(line, plan)).status, 130);

    const std::string waiting = "Linha 2 (Quadro 1): gravado numa execução anterior";
    CuedRun rerun;
    rerun.cues = { { waiting, 1, line.Plugs(d2) },
                   { "desconecte-o", 0, line.Unplugs() },
                   { waiting, 2, line.Plugs(d1) },
                   { Connect(4, "Quadro 3"), 0, line.Plugs(d3) } };
    const CliResult again = rerun(Args(line, plan));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Says(again,
                     "Linha 3 (Quadro 2): equipamento encontrado; gravando DeviceID 102, StationAddress 6, "
                     "Baudrate 38400. A linha 2 (Quadro 1) continua esperando o seu próprio equipamento."))
        << again.err;
    EXPECT_TRUE(Says(again,
                     "Linha 2 (Quadro 1): é o equipamento gravado numa execução anterior; gravando de novo e "
                     "conferindo DeviceID 101"))
        << again.err;
    EXPECT_EQ(SavedValue(d1, 1, Campo::DeviceID), 101u);
    EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), 102u);
    EXPECT_EQ(SavedValue(d3, 1, Campo::DeviceID), 103u);
}

// Row 1's device plugged back in when row 3 is asked for is named and left
// alone; row 3 goes to the next device.
TEST(CommissionSafety, ADoneDevicePluggedBackIsNamedAndLeftAlone)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", Plan3);
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    CuedRun run;
    run.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) },
                 { Connect(3, "Quadro 2"), 0, line.Plugs(d2) },
                 { Connect(4, "Quadro 3"), 1, line.Plugs(d1) },
                 { Connect(4, "Quadro 3"), 2, line.Plugs(d3) },
                 { "desconecte-o", 0, line.Unplugs() } };
    const CliResult result = run(Args(line, plan));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Says(result,
                     "O equipamento na porta já é a linha 2 (Quadro 1), feita: deixado como está; "
                     "desconecte-o. Se for outro equipamento, dê a ele outros valores antes (kv38t -p "
                         + line.pty.PortPath() + " set ...) e conecte-o de novo."))
        << result.err;
    EXPECT_EQ(d1.SaveCount(), 1);
    EXPECT_EQ(SavedValue(d1, 1, Campo::DeviceID), 101u);
    EXPECT_EQ(SavedValue(d3, 1, Campo::DeviceID), 103u);
}

// A device from an earlier batch that holds a done row's DeviceID, with
// other values beside it, is no new device either.
TEST(CommissionSafety, ADeviceHoldingADoneRowsDeviceIdIsLeftAlone)
{
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    Line line;
    sim::SimulatedDevice d1(TypicalB());
    ASSERT_NO_FATAL_FAILURE(FirstRowDoneThenPlan(plan, line, d1, "DeviceID;StationAddress\n101;5\n",
                                                 "DeviceID;StationAddress\n101;5\n102;6\n"));
    sim::SimulatedDevice earlier(Holding(101, 9)), d2(TypicalB());
    CuedRun rerun;
    rerun.cues = { { "conecte o equipamento à porta", 1, line.Plugs(earlier) },
                   { "já é a linha 2", 0, line.Unplugs() },
                   { "conecte o equipamento à porta", 2, line.Plugs(d2) } };
    const CliResult result = rerun(Args(line, plan));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(earlier.SaveCount(), 0);
    EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), 102u);
}

// A rerun matches rows by number, label, segment and planned values: rows
// swapped in the plan since are refused as changed values are.
TEST(CommissionSafety, ARerunRefusesRowsWhoseLabelOrSegmentChanged)
{
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    Line line;
    sim::SimulatedDevice d1(TypicalB());
    ASSERT_NO_FATAL_FAILURE(
        FirstRowDoneThenPlan(plan, line, d1, "label;segment;Baudrate\nQuadro A;Bloco X;38400\n",
                             "label;segment;Baudrate\nQuadro B;Bloco Y;38400\nQuadro A;Bloco X;38400\n"));
    const CliResult result = CuedRun {}(Args(line, plan));
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(Says(result,
                     "linha 2, label Quadro B no plano, Quadro A no relatório; linha 2, segment Bloco Y no "
                     "plano, Bloco X no relatório"))
        << result.err;
    EXPECT_EQ(d1.SaveCount(), 1);
}

// The report cannot take the line written before the device: nothing is
// written to it, the report is as it was, and the run stops at once.
TEST(CommissionSafety, AReportThatCannotTakeTheInProgressLineStopsTheRunBeforeTheDevice)
{
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    Line line;
    sim::SimulatedDevice d1(TypicalB());
    ASSERT_NO_FATAL_FAILURE(FirstRowDoneThenPlan(plan, line, d1, "label;DeviceID\nA;101\n",
                                                 "label;DeviceID\nA;101\nB;102\n", { "--no-history" }));
    const fs::path report = folder / "plano-relatorio.csv";
    const std::string before = FileText(report);
    sim::SimulatedDevice d2(TypicalB());
    FileSizeLimit disk;
    disk.Set(before.size() + 20);
    CuedRun run;
    run.cues = { { Connect(3, "B"), 0, line.Plugs(d2) } };
    const CliResult result = run(Args(line, plan, { "--no-history" }));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(
        Says(result,
             "não pode ser escrito (o arquivo é grande demais); a linha 3 (B) não foi gravada no equipamento. A "
             "execução para aqui."))
        << result.err;
    EXPECT_EQ(Exchanges(d2), Poll + "IRRRRR");
    EXPECT_EQ(d2.SaveCount(), 0);
    EXPECT_EQ(FileText(report), before);
}

// The report cannot take a device's last line after the device was done:
// the run stops at once naming the row, its label and the values written;
// the line written before the device is the report's last for that row,
// and the next run takes that device, still on the line, as that row's.
TEST(CommissionSafety, ADeviceDoneWithoutItsLastLineIsTheRowsDeviceForTheNextRun)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "label;DeviceID;StationAddress\nA;101;5\nB;102;6\n");
    const fs::path report = folder / "plano-relatorio.csv";
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), other(TypicalB());
    std::unique_ptr<FileSizeLimit> disk;
    CuedRun run;
    run.cues = { { Connect(2, "A"), 0,
                   [&] {
                       line.pty.Plug(d1);
                       disk = std::make_unique<FileSizeLimit>();
                   } },
                 { "Gravando configurações", 1, [&] { disk->Set(fs::file_size(report) + 10); } } };
    const CliResult cut = run(Args(line, plan, { "--no-history" }));
    disk.reset();
    EXPECT_EQ(cut.status, 1) << cut.err;
    EXPECT_TRUE(Says(cut,
                     "O equipamento da linha 2 (A) foi gravado com DeviceID 101, StationAddress 5 e não ficou "
                     "registrado; a próxima execução o confere como dessa linha. A execução para aqui."))
        << cut.err;
    EXPECT_EQ(SavedValue(d1, 1, Campo::DeviceID), 101u);
    const auto lines = ReportLines(report);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("resultado"), "em-andamento");
    EXPECT_TRUE(FileText(report).ends_with("\r\n"));

    // Device one is still on the line: it is row 2's, verified and set again;
    // a device that holds no values of the plan gets row 3.
    CuedRun rerun;
    rerun.cues = { { "desconecte-o", 0, line.Unplugs() }, { Connect(3, "B"), 0, line.Plugs(d2) } };
    const CliResult again = rerun(Args(line, plan, { "--no-history" }));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(SavedValue(d1, 1, Campo::DeviceID), 101u);
    EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), 102u);
    const auto rows = ReportRows(report);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("linha"), "2");
    EXPECT_EQ(rows[0].at("resultado"), "ok");
    EXPECT_EQ(rows[1].at("linha"), "3");
}

// A line cut short by a crash is set aside with a note, and the run goes on:
// also where the cut falls inside a note's quotes after its line break.
TEST(CommissionSafety, ALastLineCutByACrashIsSetAsideAndTheRunGoesOn)
{
    const struct {
        const char* what;
        std::string first;
        std::string then;
        std::string cut;
    } cases[] = {
        { "in its first cells", "label;DeviceID\nA;101\n", "label;DeviceID\nA;101\nB;102\n",
          "2026-12-15 10:00:00;3;B;;/dev/tty" },
        { "inside a note's quotes, after its line break", "label;#obs;DeviceID\nA;\"perto da\nescada\";101\n",
          "label;#obs;DeviceID\nA;\"perto da\nescada\";101\nB;\"caixa\nazul\";102\n",
          "2026-12-15 10:00:00;3;B;;/dev/ttyUSB0;KV38T-B;2.01;1;;;;;;;;;;;;;em-andamento;;\"caixa\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto plan = folder / "plano.csv";
        const fs::path report = folder / "plano-relatorio.csv";
        Line line;
        sim::SimulatedDevice d1(TypicalB()), d2(TypicalB());
        ASSERT_NO_FATAL_FAILURE(FirstRowDoneThenPlan(plan, line, d1, c.first, c.then, { "--no-history" }));
        const std::string whole = FileText(report);
        std::ofstream(report, std::ios::app | std::ios::binary) << c.cut;

        CuedRun rerun;
        rerun.cues = { { Connect(3, "B"), 0, line.Plugs(d2) } };
        const CliResult result = rerun(Args(line, plan, { "--no-history" }));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(Says(result,
                         "Nota: a última linha do relatório estava cortada (a execução anterior parou no meio "
                         "dela); ela foi posta de lado em "
                             + (folder / "plano-relatorio.csv.cortada").string() + "."))
            << result.err;
        EXPECT_EQ(FileText(folder / "plano-relatorio.csv.cortada"), c.cut + "\n");
        EXPECT_TRUE(FileText(report).starts_with(whole));
        EXPECT_EQ(ReportRows(report).back().at("linha"), "3");
    }
}

// However a run ends, its report holds one line per device it handled:
// the line written before each device gives way to the device's result.
TEST(CommissionSafety, AFinishedRunLeavesOneLinePerDeviceHoweverItEnded)
{
    const struct {
        const char* what;
        std::optional<sim::Fault> fault;
        bool stopWhileWriting;
        int status;
        const char* result;
    } cases[] = {
        { "done", std::nullopt, false, 0, "ok" },
        { "a device failed", sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 }, false, 1, "falhou" },
        { "the save's reply lost", sim::Fault { sim::FaultKind::NoAnswer, 'S', 1 }, false, 1, "talvez-salvo" },
        { "stopped", std::nullopt, true, 130, "falhou" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", "label;#obs;DeviceID\nA;\"perto da\nescada\";101\nB;;102\n");
        Line line;
        sim::SimulatedDevice d1(TypicalB()), d2(TypicalB());
        if (c.fault)
            d2.AddFault(*c.fault);
        auto stop = std::make_shared<std::atomic<bool>>(false);
        CuedRun run;
        run.stopRequested = [stop] { return stop->load(); };
        run.cues = { { Connect(2, "A"), 0, line.Plugs(d1) },
                     { Connect(3, "B"), 0, line.Plugs(d2) },
                     { "desconecte-o", 1, line.Unplugs() },
                     { "Gravando configurações", 2, [&c, stop] { *stop = c.stopWhileWriting; } } };
        const CliResult result = run(Args(line, plan, { "--no-history" }));
        EXPECT_EQ(result.status, c.status) << result.err;
        const auto lines = ReportLines(folder / "plano-relatorio.csv");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].at("linha"), "2");
        EXPECT_EQ(lines[0].at("resultado"), "ok");
        EXPECT_EQ(lines[0].at("#obs"), "perto da\nescada");
        EXPECT_EQ(lines[1].at("linha"), "3");
        EXPECT_EQ(lines[1].at("resultado"), c.result);
    }
}

// A run killed in the middle of a device (a crash, a pulled plug) rewrites
// nothing: the line written before the device stays the row's last, and
// the next run takes that device as that row's. The crash's line stays in
// the finished report, as the row's history.
TEST(CommissionSafety, ARunKilledMidDeviceLeavesTheLineWrittenBeforeIt)
{
    SimulatorOnLink simulator(KV38T_SIM, { "--unplugged", "--pace" });
    const TempFolder& folder = simulator.Folder();
    const auto plan = WritePlan(folder / "plano.csv", "label;DeviceID\nA;101\nB;102\n");
    const fs::path report = folder / "plano-relatorio.csv";
    const std::vector<std::string> args { "-p", simulator.Port(), "commission", plan.string(), "--no-history" };
    {
        LineStream said;
        ChildProcess killed(KV38T_CLI, args, {}, ChildOutput::To(said.WriteEnd()));
        said.WriterStarted();
        said.Until(Connect(2, "A"));
        PlugInAnother(simulator);
        said.Until("Configurações salvas no equipamento.");
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait().status, 128 + SIGKILL);
    }
    const auto lines = ReportLines(report);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("linha"), "2");
    EXPECT_EQ(lines[0].at("resultado"), "em-andamento");
    EXPECT_TRUE(FileText(report).ends_with("\r\n"));

    // Device one is still on the line.
    LineStream said;
    ChildProcess rerun(KV38T_CLI, args, {}, ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    said.Until("Linha 2 (A): ok; desconecte-o.");
    simulator.Process().Signal(SIGUSR1);
    said.Until(Connect(3, "B"));
    PlugInAnother(simulator);
    EXPECT_EQ(rerun.Wait().status, 0);
    const std::vector<std::pair<std::string, std::string>> expected { { "2", "em-andamento" },
                                                                      { "2", "ok" },
                                                                      { "3", "ok" } };
    std::vector<std::pair<std::string, std::string>> finished;
    for (const auto& line : ReportLines(report))
        finished.emplace_back(line.at("linha"), line.at("resultado"));
    EXPECT_EQ(finished, expected);
}

// One run per report: a second one is refused at once, named the holder,
// whether the holder is another kv38t or Debian's flock.
TEST(CommissionSafety, ASecondRunOnTheSameReportIsRefusedAtOnceNamingItsHolder)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "label;DeviceID\nA;101\n");
    const fs::path report = folder / "plano-relatorio.csv";
    Line line;
    ChildProcess::Ended second;
    CuedRun first;
    std::atomic<bool> done = false;
    first.stopRequested = [&done] { return done.load(); };
    first.cues = { { "conecte o equipamento", 1, [&] {
                        second = RunProcess(KV38T_CLI, { "-p", "/dev/kv38t-no-port", "commission", plan.string() });
                        done = true;
                    } } };
    first(Args(line, plan));
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("kv38t: o relatório " + report.string() + " está em uso pelo processo "
                              + std::to_string(getpid())),
              std::string::npos)
        << second.err;

    // flock runs its command only once it holds the report.
    LineStream held;
    ChildProcess holder("/usr/bin/flock", { report.string(), "sh", "-c", "echo held; exec sleep 30" },
                        ChildOutput::To(held.WriteEnd()));
    held.WriterStarted();
    ASSERT_NE(held.Until("held"), "");
    const ChildProcess::Ended refused = RunProcess(KV38T_CLI,
                                                   { "-p", "/dev/kv38t-no-port", "commission", plan.string() });
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("está em uso pelo processo " + std::to_string(holder.Pid()) + " (flock)"),
              std::string::npos)
        << refused.err;
}

// Texts that a spreadsheet would take for formulas, from the plan or from a
// device, go into the report guarded.
TEST(CommissionSafety, FormulasFromThePlanOrADeviceAreGuardedInTheReport)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "label;segment;#obs;DeviceID\n=1+1;@Bloco;-nota;101\n");
    sim::DeviceSettings settings = TypicalB();
    settings.version = "=2+3";
    Line line;
    sim::SimulatedDevice device(settings);
    line.pty.Plug(device);
    EXPECT_EQ(CuedRun {}(Args(line, plan)).status, 0);
    const std::string text = FileText(folder / "plano-relatorio.csv");
    EXPECT_NE(text.find(";2;'=1+1;'@Bloco;"), std::string::npos) << text;
    EXPECT_NE(text.find(";KV38T-B;'=2+3;1;"), std::string::npos) << text;
    EXPECT_NE(text.find(";ok;;'-nota\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(";causa;#obs\r\n"), std::string::npos) << text;
    // A rerun reads the guarded label back as the plan's.
    EXPECT_EQ(CuedRun {}(Args(line, plan)).status, 0);
}
