// kv38t commission against simulated devices plugged into and out of one
// line, in this process: each device plugged in when the tool asks for it
// and pulled out when it says so.

#include "CommissionFiles.h"
#include "CommissionLines.h"
#include "CuedRun.h"
#include "PtyDevice.h"
#include "cli/DeviceKinds.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// A plan of one device, plugged in from the start.
struct OneDevicePlan {
    TempFolder folder;
    std::filesystem::path plan;
    Line line;
    sim::SimulatedDevice device { TypicalB() };

    explicit OneDevicePlan(const std::string& text, std::optional<sim::Fault> fault = std::nullopt)
        : plan(WritePlan(folder / "plano.csv", text))
    {
        if (fault)
            device.AddFault(*fault);
        line.pty.Plug(device);
    }

    CliResult Run(const std::vector<std::string>& more = {}) const { return CuedRun {}(Args(line, plan, more)); }

    std::vector<std::map<std::string, std::string>> Report() const
    {
        return ReportRows(folder / "plano-relatorio.csv");
    }
};

}

TEST(CommissionRun, ThreeDevicesOneAfterAnotherEachSetVerifiedRestartedAndReported)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", Plan3);
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    CuedRun run;
    run.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) },
                 { Connect(3, "Quadro 2"), 0, line.Plugs(d2) },
                 { Connect(4, "Quadro 3"), 0, line.Plugs(d3) },
                 { "desconecte-o", 0, line.Unplugs() } };
    const CliResult result = run(Args(line, plan));
    EXPECT_EQ(result.status, 0) << result.err;

    sim::SimulatedDevice* devices[] = { &d1, &d2, &d3 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Exchanges(*devices[i]), OneDevice);
        EXPECT_EQ(devices[i]->SaveCount(), 1);
        EXPECT_EQ(devices[i]->RestartCount(), 1);
        EXPECT_EQ(SavedValue(*devices[i], 1, Campo::DeviceID), 101u + i);
        EXPECT_EQ(SavedValue(*devices[i], 1, Campo::StationAddress), 5u + i);
        EXPECT_EQ(SavedValue(*devices[i], 1, Campo::Baudrate), 38400u);
    }
    const auto rows = ReportRows(folder / "plano-relatorio.csv");
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].at("linha"), std::to_string(2 + i));
        EXPECT_EQ(rows[i].at("label"), "Quadro " + std::to_string(1 + i));
        EXPECT_EQ(rows[i].at("porta"), line.pty.PortPath());
        EXPECT_EQ(rows[i].at("modelo"), "KV38T-B");
        EXPECT_EQ(rows[i].at("layout"), "1");
        EXPECT_EQ(rows[i].at("DeviceID_antes"), "1234");
        EXPECT_EQ(rows[i].at("DeviceID_depois"), std::to_string(101 + i));
        EXPECT_EQ(rows[i].at("StationAddress_depois"), std::to_string(5 + i));
        EXPECT_EQ(rows[i].at("MaxMaster_antes"), rows[i].at("MaxMaster_depois"));
        EXPECT_EQ(rows[i].at("resultado"), "ok");
        EXPECT_EQ(rows[i].at("causa"), "");
    }
    EXPECT_TRUE(FileText(folder / "plano-relatorio.csv")
                    .starts_with("\xEF\xBB\xBFquando;linha;label;segment;porta;modelo;versao;layout;Baudrate_antes;"
                                 "Baudrate_plano;Baudrate_depois;DeviceID_antes;DeviceID_plano;DeviceID_depois;"
                                 "StationAddress_antes;StationAddress_plano;StationAddress_depois;MaxMaster_antes;"
                                 "MaxMaster_plano;MaxMaster_depois;resultado;causa\r\n"));
    EXPECT_NE(result.err.find("Linha 4 (Quadro 3): ok.\nPlano concluído"), std::string::npos) << result.err;
}

// After its restart a device keeps silent for a while, then answers again.
// It holds the block it was left with, so it is known as the done row's
// device, and not taken for the next one, nor where the next row's planned
// values are the same as its own: the run asks again to take it off.
TEST(CommissionRun, ADeviceAnsweringAgainAfterItsRestartIsNotTakenForTheNextRow)
{
    const struct {
        const char* what;
        std::string plan;
        // The DeviceID each row gives, where the plan sets one.
        std::optional<std::uint32_t> first;
        std::optional<std::uint32_t> second;
    } cases[] = {
        { "rows of their own values", "label;DeviceID\nA;101\nB;102\n", 101u, 102u },
        { "identical rows", "label;Baudrate\nA;76800\nB;76800\n", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", c.plan);
        Line line;
        sim::DeviceSettings slow = TypicalB();
        slow.restartSilence = std::chrono::milliseconds(4000);
        sim::SimulatedDevice d1(slow), d2(TypicalB());
        CuedRun run;
        // The request for row B: with the done device on the line, without
        // it while it restarts, with it once it answers again, without it.
        const std::string takeOff = " (tire antes o da linha 2).";
        run.cues = { { Connect(2, "A"), 1, line.Plugs(d1) },
                     { takeOff, 2, line.Unplugs() },
                     { Connect(3, "B"), 4, line.Plugs(d2) } };
        const CliResult result = run(Args(line, plan));
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string ask = Connect(3, "B") + " à porta " + line.pty.PortPath();
        EXPECT_NE(result.err.find("Linha 2 (A): ok; desconecte-o.\n" + ask + takeOff + "\n" + ask + ".\n" + ask
                                  + takeOff + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("já é a linha"), std::string::npos) << result.err;
        // Restarted once, saved once: after its restart it was read, never written.
        EXPECT_EQ(d1.SaveCount(), 1);
        EXPECT_EQ(d1.RestartCount(), 1);
        const std::string afterRestart = Exchanges(d1).substr(OneDevice.size());
        EXPECT_EQ(afterRestart.find('W'), std::string::npos) << afterRestart;
        EXPECT_NE(afterRestart.find("IRRRRR"), std::string::npos) << afterRestart;
        EXPECT_EQ(Exchanges(d2), OneDevice);
        EXPECT_EQ(ReportRows(folder / "plano-relatorio.csv").size(), 2u);
        if (c.first) {
            EXPECT_EQ(SavedValue(d1, 1, Campo::DeviceID), *c.first);
            EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), *c.second);
        }
    }
}

TEST(CommissionRun, ADeviceOfAnotherModelOrLayoutIsNamedAndIgnoredUntilItLeaves)
{
    const struct {
        sim::DeviceSettings foreign;
        std::string named;
    } cases[] = {
        { AllKinds[3].Settings(), "(KV38T-M, versão 2.01, layout 1: o plano é para KV38T-B)" },
        { [] {
             sim::DeviceSettings s = TypicalB();
             s.layoutVersion = 2;
             return s;
         }(),
          "(KV38T-B, versão 2.01, layout 2: Versão não suportada! (esta versão da ferramenta grava só os layouts 0 e "
          "1)); ignorado" },
        { [] {
             sim::DeviceSettings s = TypicalB();
             s.model = "KV99";
             return s;
         }(),
          "(KV99, versão 2.01, layout 1: Equipamento desconhecido!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", "label;DeviceID\nA;101\nB;102\n");
        Line line;
        sim::SimulatedDevice d1(TypicalB()), foreign(c.foreign), d2(TypicalB());
        CuedRun run;
        run.cues = { { Connect(2, "A"), 0, line.Plugs(d1) },
                     { "desconecte-o", 0, line.Unplugs() },
                     { Connect(3, "B"), 1, line.Plugs(foreign) },
                     { "não é deste plano", 0, line.Unplugs() },
                     { Connect(3, "B"), 2, line.Plugs(d2) } };
        const CliResult result = run(Args(line, plan));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("Na porta há um equipamento que não é deste plano " + c.named), std::string::npos)
            << result.err;
        EXPECT_EQ(Exchanges(foreign), "I");
        EXPECT_EQ(SavedValue(d2, 1, Campo::DeviceID), 102u);
        EXPECT_EQ(ReportRows(folder / "plano-relatorio.csv").size(), 2u);
    }
}

// A device may take as long as an exchange waits for it to answer. One that
// answers each request 300 ms after it, on the line from the start or
// plugged in while the run waits, is taken and written as any other: the
// run's presence checks neither give up on it nor take a late reply for
// the answer to another request.
TEST(CommissionRun, ADeviceSlowToAnswerIsWrittenAsAnyOther)
{
    using namespace std::chrono_literals;
    for (const auto pluggedAfter : { 0ms, 700ms }) {
        SCOPED_TRACE(pluggedAfter.count());
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", "DeviceID;StationAddress\n101;9\n");
        sim::DeviceSettings slow = TypicalB();
        slow.turnaround = 300ms;
        Line line(slow);
        sim::SimulatedDevice device(TypicalB());
        std::optional<PlugLater> plug;
        if (pluggedAfter == 0ms)
            line.pty.Plug(device);
        else
            plug.emplace(line, device, pluggedAfter);
        const CliResult result = CuedRun {}(Args(line, plan));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Exchanges(device), OneDevice) << result.err;
        EXPECT_EQ(SavedValue(device, 1, Campo::DeviceID), 101u);
        const auto rows = ReportRows(folder / "plano-relatorio.csv");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("resultado"), "ok");
    }
}

// Device two's write goes unanswered: its row fails, and the run waits for it
// to leave the line (it answers three more requests first) before device
// three.
TEST(CommissionRun, AFailedDeviceFailsItsRowAndTheRunWaitsForItToLeave)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", Plan3);
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    d2.AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    auto failedSaid = std::make_shared<std::atomic<bool>>(false);
    auto pollsAfter = std::make_shared<std::atomic<int>>(0);
    d2.OnFrame([&line, failedSaid, pollsAfter](const sim::FrameRecord& f) {
        if (*failedSaid && f.fromTool && f.bytes[0] == 'I' && ++*pollsAfter == 3)
            line.pty.Unplug();
    });
    CuedRun run;
    // Device three goes in once device two has left, as the run asks.
    run.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) },
                 { Connect(3, "Quadro 2"), 0, line.Plugs(d2) },
                 { Connect(4, "Quadro 3") + " à porta " + line.pty.PortPath() + ".", 0, line.Plugs(d3) },
                 { "ok; desconecte-o", 0, line.Unplugs() },
                 { "falhou; desconecte-o", 0, [failedSaid] { *failedSaid = true; } } };
    const CliResult result = run(Args(line, plan));
    EXPECT_EQ(result.status, 1) << result.err;
    // After its failure it is read whole once, to be known by its block;
    // then looked at until it leaves.
    EXPECT_EQ(Exchanges(d2), Poll + "IRRRRRIWW" + "I" + ReadBack + "I");
    EXPECT_EQ(d2.SaveCount(), 0);
    EXPECT_EQ(Exchanges(d3), OneDevice);
    EXPECT_EQ(SavedValue(d3, 1, Campo::DeviceID), 103u);
    const auto rows = ReportRows(folder / "plano-relatorio.csv");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("resultado"), "ok");
    EXPECT_EQ(rows[1].at("resultado"), "falhou");
    EXPECT_EQ(rows[1].at("causa"),
              "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128");
    EXPECT_EQ(rows[1].at("DeviceID_antes"), "1234");
    EXPECT_EQ(rows[1].at("DeviceID_depois"), "");
    EXPECT_EQ(rows[2].at("resultado"), "ok");
    EXPECT_NE(result.err.find("Plano concluído: 3 equipamento(s), 1 com falha."), std::string::npos) << result.err;
}

// Device two fails halfway through its write; a moment later the person puts
// device three in its place, with no gap. The run read device two whole
// after its failure, so device three is told from it by its block, and
// taken.
TEST(CommissionRun, ADevicePutInPlaceOfAFailedOneIsTakenOnceTheFailedOneWasRead)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", Plan3);
    Line line;
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    d2.AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    std::unique_ptr<PlugLater> swap;
    CuedRun run;
    run.cues = { { Connect(2, "Quadro 1"), 0, line.Plugs(d1) },
                 { Connect(3, "Quadro 2"), 0, line.Plugs(d2) },
                 { "falhou; desconecte-o", 0,
                   [&] { swap = std::make_unique<PlugLater>(line, d3, std::chrono::milliseconds(800)); } } };
    const CliResult result = run(Args(line, plan));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(d2.SaveCount(), 0);
    EXPECT_EQ(SavedValue(d3, 1, Campo::DeviceID), 103u);
    EXPECT_TRUE(result.err.find("Linha 4 (Quadro 3): equipamento encontrado") != std::string::npos) << result.err;
}

// The device acknowledges the write but keeps its old bytes: the read back
// shows it, and the row fails naming what differs; no restart is sent.
TEST(CommissionRun, AVerificationDifferenceFailsTheRowByParameter)
{
    const OneDevicePlan one("DeviceID;StationAddress\n101;9\n", sim::Fault { sim::FaultKind::KeepOld, 'W', 1 });
    const CliResult result = one.Run();
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(Exchanges(one.device), Poll + SetExchanges + ReadBack);
    const auto rows = one.Report();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("resultado"), "falhou");
    EXPECT_EQ(rows[0].at("causa"),
              "Verificação falhou: o equipamento não devolve o que foi gravado (DeviceID "
              "gravado 101, lido 1234; StationAddress gravado 9, lido 5).");
    EXPECT_EQ(rows[0].at("DeviceID_depois"), "1234");
}

TEST(CommissionRun, WithNoRestartTheDevicesAreNotRestarted)
{
    const OneDevicePlan one("DeviceID\n101\n");
    const CliResult result = one.Run({ "--no-restart" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Exchanges(one.device), Poll + SetExchanges + ReadBack);
}

TEST(CommissionRun, AnUnconfirmedRestartGivesStatus3)
{
    const OneDevicePlan one("DeviceID\n101\n", sim::Fault { sim::FaultKind::NoAnswer, 'X', 1 });
    const CliResult result = one.Run();
    EXPECT_EQ(result.status, 3) << result.err;
    const auto rows = one.Report();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("resultado"), "ok-reinicio-nao-confirmado");
    EXPECT_EQ(rows[0].at("DeviceID_depois"), "101");
}

// A rerun skips what the report holds as done; a done row whose values the
// plan changed since is refused, unless the report is a new one.
TEST(CommissionRun, ARerunSkipsDoneRowsAndRefusesDoneRowsWhosePlanChanged)
{
    const OneDevicePlan one("label;DeviceID\nA;101\n");
    ASSERT_EQ(one.Run().status, 0);

    const CliResult again = one.Run();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("Linha 2 (A): já feita (ok no relatório); pulada."), std::string::npos) << again.err;
    EXPECT_EQ(one.device.SaveCount(), 1);

    WritePlan(one.plan, "label;DeviceID\nA;111\n");
    const CliResult changed = one.Run();
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("linha 2, DeviceID 111 no plano, 101 no relatório"), std::string::npos) << changed.err;
    EXPECT_EQ(one.device.SaveCount(), 1);

    const CliResult redone = one.Run({ "--report", (one.folder / "novo.csv").string() });
    EXPECT_EQ(redone.status, 0) << redone.err;
    EXPECT_EQ(SavedValue(one.device, 1, Campo::DeviceID), 111u);
    EXPECT_EQ(one.Report().size(), 1u);
    EXPECT_EQ(ReportRows(one.folder / "novo.csv").size(), 1u);
}

// A report goes on only where it is one of a plan like this: the same
// variant's header and the plan's separator.
TEST(CommissionRun, AReportOfAnotherPlanIsRefusedBeforeAnythingIsSent)
{
    const struct {
        const char* what;
        std::string report;
    } cases[] = {
        { "another file", "nome;valor\r\n" },
        { "another variant's report",
          "\xEF\xBB\xBFquando;linha;label;porta;modelo;versao;layout;BaudrateModbus_antes;BaudrateModbus_depois;"
          "EnderecoModbus_antes;EnderecoModbus_depois;resultado;causa\r\n" },
        { "another separator",
          "\xEF\xBB\xBFquando,linha,label,porta,modelo,versao,layout,Baudrate_antes,Baudrate_depois,DeviceID_antes,"
          "DeviceID_depois,StationAddress_antes,StationAddress_depois,MaxMaster_antes,MaxMaster_depois,resultado,"
          "causa\r\n" },
    };
    for (const auto& c : cases) {
        const OneDevicePlan one("DeviceID\n101\n");
        WritePlan(one.folder / "plano-relatorio.csv", c.report);
        const CliResult result = one.Run();
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_NE(result.err.find("não é de um plano como este"), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(Exchanges(one.device), "") << c.what;
        EXPECT_EQ(FileText(one.folder / "plano-relatorio.csv"), c.report) << c.what;
    }
}

// The port is not there until the adapter is plugged in, or another program
// holds it until it lets go: said once, and polling goes on.
TEST(CommissionRun, APortMissingOrInUseIsToldOnceAndPollingGoesOn)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "DeviceID\n101\n");
    const std::string missing = (folder / "ttyUSB9").string();
    std::unique_ptr<sim::PtyDevice> adapter;
    sim::PtyDevice held(TypicalB());
    int holder = open(held.TerminalPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const struct {
        std::string port;
        std::string told;
        std::function<void()> mend;
        std::function<sim::SimulatedDevice&()> device;
    } cases[] = {
        { missing, "não foi possível abrir a porta (erro 2 do sistema) — a porta não existe",
          [&] { adapter = std::make_unique<sim::PtyDevice>(TypicalB(), missing); },
          [&]() -> sim::SimulatedDevice& { return adapter->Device(); } },
        { held.PortPath(), "não foi possível abrir a porta (erro 16 do sistema) — em uso por outro programa",
          [&] { close(std::exchange(holder, -1)); }, [&]() -> sim::SimulatedDevice& { return held.Device(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        std::filesystem::remove(folder / "plano-relatorio.csv");
        CuedRun run;
        run.cues = { { "tentando de novo", 0, c.mend } };
        const CliResult result = run({ "-p", c.port, "commission", plan.string() });
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string line = c.port + ": " + c.told + "; tentando de novo a cada segundo.\n";
        const std::size_t at = result.err.find(line);
        EXPECT_NE(at, std::string::npos) << result.err;
        EXPECT_EQ(result.err.find(line, at + 1), std::string::npos) << result.err;
        EXPECT_EQ(SavedValue(c.device(), 1, Campo::DeviceID), 101u);
    }
}

TEST(CommissionRun, AStopWhileWaitingForADeviceEndsWith130AndNoRow)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "DeviceID\n101\n");
    Line line;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    CuedRun run;
    run.stopRequested = [stop] { return stop->load(); };
    run.cues = { { "conecte o equipamento", 0, [stop] { *stop = true; } } };
    const CliResult result = run(Args(line, plan));
    EXPECT_EQ(result.status, 130);
    EXPECT_NE(result.err.find("Interrompido à espera do equipamento da linha 2;"), std::string::npos) << result.err;
    EXPECT_TRUE(ReportRows(folder / "plano-relatorio.csv").empty());
}

// On a terminal the line that asks for a device stays in place, and tells
// how long the run has waited.
TEST(CommissionRun, OnATerminalTheWaitingLineTellsHowLongTheRunHasWaited)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "label;DeviceID\nA;101\n");
    Line line;
    sim::SimulatedDevice device(TypicalB());
    CliRun run;
    run.terminal = true;
    run.columns = 200;
    const CliResult result = [&] {
        const PlugLater technician(line, device, std::chrono::milliseconds(2500));
        return run(Args(line, plan));
    }();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("\rLinha 2 (A): conecte o equipamento à porta " + line.pty.PortPath()
                              + ". (esperando há 0:02)"),
              std::string::npos)
        << result.err;
}

// --trace counts from the run's start, not from each poll's opening of the
// port, so that the polls of a long wait read in order.
TEST(CommissionRun, TraceTimesCountFromTheStartOfTheRun)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", "DeviceID\n101\n");
    Line line;
    sim::SimulatedDevice device(TypicalB());
    const CliResult result = [&] {
        const PlugLater technician(line, device, std::chrono::milliseconds(2200));
        return RunKv38t({ "-p", line.pty.PortPath(), "--trace", "commission", plan.string() });
    }();
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<double> polls;
    std::istringstream lines(result.err);
    for (std::string text; std::getline(lines, text);)
        if (text.find(" > 49 43 46 47") != std::string::npos)
            polls.push_back(std::stod(text));
    ASSERT_GE(polls.size(), 3u) << result.err;
    EXPECT_TRUE(std::is_sorted(polls.begin(), polls.end())) << result.err;
    EXPECT_GE(polls.back(), 2.1) << result.err;
}
