// The real kv38t beside the real kv38t-sim: the simulator's device leaves
// the line and another comes on signals, as the technician unplugs one
// device and plugs in the next; a Ctrl-C mid-device, and a rerun that picks
// up where the first run stopped. Each step waits for what a program says.

#include "CommissionFiles.h"
#include "CommissionLines.h"
#include "Hex.h"
#include "config/Configuracoes.h"
#include "support/ChildProcess.h"
#include "support/HistoryUnderTest.h"
#include "support/LineStream.h"
#include "support/SimulatorOnLink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/stat.h>

namespace {

// The DeviceID of each block the simulator printed as saved, in order.
std::vector<std::uint32_t> SavedDeviceIds(const std::string& simulatorOutput)
{
    std::vector<std::uint32_t> ids;
    std::istringstream lines(simulatorOutput);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("saved: "))
            continue;
        Configuracao saved;
        saved.Decodificar(sim::FromHex(line.substr(7)).value_or(sim::Bytes {}), 1);
        ids.push_back(saved.DeviceID);
    }
    return ids;
}

// The simulator's device leaves the line, or another is plugged in.
void Change(SimulatorOnLink& simulator, int signal)
{
    simulator.Process().Signal(signal);
    simulator.Said().Until(signal == SIGUSR1 ? "unplugged" : "another device plugged in");
}

}

TEST(CommissionProcess, DevicesChangedBySignalsACtrlCMidDeviceAndARerunThatSkipsTheFinishedRows)
{
    SimulatorOnLink simulator(KV38T_SIM, { "--unplugged", "--pace" });
    const TempFolder& folder = simulator.Folder();
    const std::string& port = simulator.Port();
    const auto plan = WritePlan(folder / "plano.csv",
                                "label,DeviceID,StationAddress\n"
                                "Quadro 1,101,5\n"
                                "Quadro 2,102,6\n"
                                "Quadro 3,103,7\n");
    const std::vector<std::string> args { "-p", port, "commission", plan.string() };

    {
        LineStream said;
        ChildProcess kv38t(KV38T_CLI, args, {}, ChildOutput::To(said.WriteEnd()));
        said.WriterStarted();
        said.Until(Connect(2, "Quadro 1"));
        Change(simulator, SIGUSR2);
        said.Until("Linha 2 (Quadro 1): ok; desconecte-o.");
        Change(simulator, SIGUSR1);
        said.Until(Connect(3, "Quadro 2"));
        Change(simulator, SIGUSR2);
        said.Until("Gravando configurações...");
        kv38t.Signal(SIGINT);
        EXPECT_EQ(kv38t.Wait().status, 130);
        said.Until("Interrompido ");
    }
    // The plan's separator, after a byte order mark.
    EXPECT_TRUE(FileText(folder / "plano-relatorio.csv").starts_with("\xEF\xBB\xBFquando,linha,label,segment,porta,"));
    auto rows = ReportRows(folder / "plano-relatorio.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("resultado"), "ok");
    EXPECT_EQ(rows[1].at("linha"), "3");
    EXPECT_EQ(rows[1].at("resultado"), "falhou");
    EXPECT_TRUE(rows[1].at("causa").starts_with("Interrompido ")) << rows[1].at("causa");

    // Device two is still on the line.
    LineStream said;
    ChildProcess rerun(KV38T_CLI, args, {}, ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    said.Until("Linha 2 (Quadro 1): já feita (ok no relatório); pulada.");
    said.Until("Linha 3 (Quadro 2): ok; desconecte-o.");
    Change(simulator, SIGUSR1);
    said.Until(Connect(4, "Quadro 3"));
    Change(simulator, SIGUSR2);
    EXPECT_EQ(rerun.Wait().status, 0);

    rows = ReportRows(folder / "plano-relatorio.csv");
    ASSERT_EQ(rows.size(), 4u);
    const char* expected[][2] = { { "2", "ok" }, { "3", "falhou" }, { "3", "ok" }, { "4", "ok" } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].at("linha"), expected[i][0]) << i;
        EXPECT_EQ(rows[i].at("resultado"), expected[i][1]) << i;
    }
    EXPECT_EQ(rows[3].at("DeviceID_depois"), "103");
    // Device one saved once; device two perhaps before the stop, then again.
    // The simulator printed each save before answering it.
    simulator.Said().TakeWhatCame();
    const std::vector<std::uint32_t> saved = SavedDeviceIds(simulator.Said().All());
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(saved.front(), 101u);
    EXPECT_EQ(saved[saved.size() - 2], 102u);
    EXPECT_EQ(saved.back(), 103u);
}

// The person puts each next device in place of the one just done, with no
// gap between them (the simulator's signal for another device plugged in):
// each is taken as soon as it answers, and each row goes to its own device.
TEST(CommissionProcess, ADevicePutInPlaceOfTheOneJustDoneIsTakenAtOnce)
{
    SimulatorOnLink simulator(KV38T_SIM, { "--pace" });
    const TempFolder& folder = simulator.Folder();
    const auto plan = WritePlan(folder / "plano.csv",
                                "label;DeviceID;StationAddress\n"
                                "Quadro 1;101;5\n"
                                "Quadro 2;102;6\n"
                                "Quadro 3;103;7\n");
    LineStream said;
    ChildProcess kv38t(KV38T_CLI, { "-p", simulator.Port(), "commission", plan.string(), "--no-history" }, {},
                       ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    said.Until("Linha 2 (Quadro 1): ok; desconecte-o.");
    Change(simulator, SIGUSR2);
    said.Until("Linha 3 (Quadro 2): ok; desconecte-o.");
    Change(simulator, SIGUSR2);
    said.Until("Linha 4 (Quadro 3): ok.");
    EXPECT_EQ(kv38t.Wait().status, 0);
    said.TakeWhatCame();
    EXPECT_EQ(said.All().find("já é a linha"), std::string::npos) << said.All();
    simulator.Said().TakeWhatCame();
    EXPECT_EQ(SavedDeviceIds(simulator.Said().All()), (std::vector<std::uint32_t> { 101, 102, 103 }));
}

// No waiting mends a port the user may not open: the run ends at once.
TEST(CommissionProcess, APortWithoutPermissionEndsTheRunWithStatus1)
{
    SimulatorOnLink simulator(KV38T_SIM);
    const TempFolder& folder = simulator.Folder();
    const std::string& port = simulator.Port();
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    const auto plan = WritePlan(folder / "plano.csv", "DeviceID\n101\n");
    std::filesystem::permissions(plan, std::filesystem::perms::all);
    chmod(std::filesystem::canonical(port).c_str(), 0);
    // A history the ordinary user may write.
    const HistoryUnderTest history(folder / "historico");
    const auto run = RunProcessAsOrdinaryUser(KV38T_CLI, { "-p", port, "commission", plan.string() });
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(
        run.err.find(
            port + ": não foi possível abrir a porta (erro 13 do sistema) — sem permissão: entre no grupo dialout\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("tentando de novo"), std::string::npos) << run.err;
}
