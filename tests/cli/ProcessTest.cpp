// The real kv38t program as a script sees it: exit statuses, results alone
// on standard output, progress and failures on standard error.

#include "DeviceKinds.h"
#include "HeldLocks.h"
#include "PtyDevice.h"
#include "platform/serial/SerialPort.h"
#include "support/ChildProcess.h"
#include "support/SimulatorOnLink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

// Runs the real kv38t program in a child process and checks its exit status and both output
// streams as a script would get them. The first tests talk to simulated devices inside the test
// process. Later ones start the simulator program on a link in a temporary folder, run the tool
// against it, and call Stop() to get what the simulator printed, so that the requests it saw can
// be compared with the tool's side.
TEST(CliProcess, ResultsGoToStandardOutputAndProgressToStandardError)
{
    sim::PtyDevice device(DeviceKind { "KV38T-M", 1 }.Settings());
    const auto show = RunProcess(KV38T_CLI, { "show", "--port", device.PortPath() });
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out, "Velocidade: 19200 bps\nEndereço: 17\n");
    EXPECT_EQ(show.err, "Identificando equipamento...\nLendo configurações...\n");

    const auto identify = RunProcess(KV38T_CLI, { "identify", "--json", "--port", device.PortPath() });
    EXPECT_EQ(identify.status, 0);
    EXPECT_EQ(nlohmann::json::parse(identify.out)["model"], "KV38T-M");
    EXPECT_EQ(identify.err, "Identificando equipamento...\n");

    // Identification appears twice, once before reading and once more before writing. The 17 in
    // the change line is the address that show printed above.
    const auto set = RunProcess(KV38T_CLI, { "set", "EnderecoModbus=99", "--port", device.PortPath() });
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err,
              "Identificando equipamento...\nLendo configurações...\nGravando: EnderecoModbus 17→99.\n"
              "Identificando equipamento...\nGravando configurações...\nSalvando as configurações...\n"
              "Configurações salvas no equipamento.\nAs configurações salvas valem depois que o equipamento "
              "reiniciar: kv38t -p "
                  + device.PortPath() + " restart (ou --restart, na próxima gravação).\n");
}

TEST(CliProcess, ExitStatusesTellAScriptWhatHappened)
{
    sim::PtyDevice device(AllKinds[0].Settings());
    sim::PtyDevice busy(AllKinds[0].Settings());
    // This process holds the port itself, which is why the expected message names getpid() and
    // ThisProgram().
    SerialPort holder(busy.PortPath());
    holder.Open();
    sim::PtyDevice unconfirmed(AllKinds[0].Settings());
    // The restart request gets no answer, leaving the tool unsure whether the device restarted.
    unconfirmed.Device().AddFault({ sim::FaultKind::NoAnswer, 'X', 1 });
    TempFolder folder;
    const std::string twice = (folder / "twice.json").string();
    // Many JSON parsers accept a repeated key and keep one value. The program has to refuse the
    // file instead of choosing between "00" and "ff".
    std::ofstream(twice) << R"({"block": "00", "block": "ff"})";
    // Status 1 is a port that did not open, 2 an argument or file that was refused, and 3 a
    // restart without confirmation. The cases with 2 show no identification line: bad input is
    // found before the device is asked anything.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        { { "-p", device.PortPath(), "restart" }, 0, "Identificando equipamento...\nEquipamento reiniciado.\n" },
        { { "-p", "/dev/kv38t-absent", "show" },
          1,
          "/dev/kv38t-absent: não foi possível abrir a porta (erro 2 do sistema)\n/dev/kv38t-absent: a porta não "
          "existe\n" },
        { { "-p", busy.PortPath(), "show" },
          1,
          busy.PortPath() + ": não foi possível abrir a porta (erro 16 do sistema)\n" + busy.PortPath()
              + ": em uso pelo processo " + std::to_string(getpid()) + " (" + ThisProgram() + ")\n" },
        { { "-p", device.PortPath(), "set", "StationAddress=300" },
          2,
          "kv38t: StationAddress=300: fora da faixa (0 a 127)\n" },
        { { "--frobnicate" },
          2,
          "kv38t: opção desconhecida: --frobnicate\nUse \"kv38t --help\" para ver os comandos e as opções.\n" },
        { { "-p", device.PortPath(), "restore", twice },
          2,
          "kv38t: " + twice + ": o campo \"block\" aparece mais de uma vez\n" },
        { { "-p", unconfirmed.PortPath(), "restart" },
          3,
          "Identificando equipamento...\nO equipamento não confirmou o reinício; ele pode já estar reiniciando.\n" },
    };
    for (const auto& c : cases) {
        const auto ended = RunProcess(KV38T_CLI, c.args);
        EXPECT_EQ(ended.status, c.status) << c.args.back();
        EXPECT_EQ(ended.err, c.err) << c.args.back();
        EXPECT_EQ(ended.out, "") << c.args.back();
    }
}

TEST(CliProcess, HelpShowsEveryCommandWithAnExampleAndVersionTheProjectsVersion)
{
    for (const char* option : { "--help", "-h" }) {
        const auto help = RunProcess(KV38T_CLI, { option });
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        // rfind with position 0 matches only at the very start of the text.
        EXPECT_EQ(help.out.rfind("Uso: kv38t", 0), 0u);
        // Most of these end in a newline, so they match only where the example ends its line.
        for (const char* example :
             { "kv38t ports --probe", "identify\n", "show --json\n", "set DeviceID=1234 StationAddress=5 --restart\n",
               "backup antes.json\n", "restore antes.json --restart\n", "restart\n", "commission quadros.csv\n" })
            EXPECT_NE(help.out.find(example), std::string::npos) << example;
        // Built from the serial layer's constant, so the help cannot name a default port other
        // than the one it defines.
        EXPECT_NE(help.out.find(std::string("  kv38t -p ") + SerialPort::DefaultPortName + " identify"),
                  std::string::npos);
        EXPECT_NE(help.out.find("    EnderecoModbus    1 a 254"), std::string::npos) << help.out;
    }
    // --version wins over the command before it: the version is printed and no port is needed.
    const auto version = RunProcess(KV38T_CLI, { "show", "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kv38t 1.01\n");
}

TEST(CliProcess, TheTwoProgramsTogetherAsATechnicianWouldTryThem)
{
    SimulatorOnLink simulator(KV38T_SIM, { "--model", "KV38T-M", "--layout", "0" });
    const std::filesystem::path port = simulator.Port();
    const TempFolder& folder = simulator.Folder();

    // A separate run of the tool then reads 12 back, so the value was kept by the simulator and
    // not by the tool.
    const auto set = RunProcess(KV38T_CLI, { "-p", port.string(), "set", "EnderecoModbus=12", "--restart" });
    EXPECT_EQ(set.status, 0) << set.err;
    const auto show = RunProcess(KV38T_CLI, { "show", "-p", port.string() });
    EXPECT_EQ(show.out, "Velocidade: 19200 bps\nEndereço: 12\n");
    // Listed, not probed: the machine's own ports are not the test's to send to.
    const auto ports = RunProcess(KV38T_CLI, { "ports", "--link-folder", folder.Path().string() });
    EXPECT_NE(ports.out.find(port.string() + "\n"), std::string::npos) << ports.out;

    const auto served = simulator.Stop();
    EXPECT_EQ(served.status, 0);
    // The link's path is the first thing the simulator prints, and a line about saving comes
    // straight after it.
    EXPECT_EQ(served.out.rfind(port.string() + "\nsaved: ", 0), 0u) << served.out;
}

TEST(CliProcess, ABlockSizeClaimedButNotDeliveredCostsOnlyWhatArrived)
{
    // The device holds 300 bytes but claims 2147483647, the largest signed 32-bit number.
    SimulatorOnLink simulator(KV38T_SIM, { "--size", "300", "--report-size", "2147483647", "--trace" });
    const std::filesystem::path port = simulator.Port();

    const auto show = RunProcess(KV38T_CLI, { "-p", port.string(), "show" });
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err,
              "Identificando equipamento...\nLendo configurações...\nErro lendo configurações!\n"
              "Causa: resposta sem dados à leitura do endereço 300\n");
    // The claimed size would take 2 GiB; the program itself needs a few MiB.
    EXPECT_LT(show.usage.ru_maxrss, 256L * 1024) << "KiB";

    // The simulator's output is complete only after it has stopped, so its trace is read from here
    // on.
    const auto served = simulator.Stop();
    // Read requests for 0, 64, ... 256, then 300, the first piece the device
    // has no data for.
    std::vector<std::string> reads;
    // The text searched for is 9 characters long, and the 11 after it are the four address bytes,
    // such as "00 00 00 40" for 64.
    std::istringstream trace(served.out);
    for (std::string line; std::getline(trace, line);)
        if (const auto at = line.find(" > 52 04 "); at != std::string::npos)
            reads.push_back(line.substr(at + 9, 11));
    // The last address is 300 (hex 12C) and not 320: the piece at 256 brought only 44 bytes, and
    // the tool goes on from what arrived.
    EXPECT_EQ(reads,
              (std::vector<std::string> { "00 00 00 00", "00 00 00 40", "00 00 00 80", "00 00 00 C0", "00 00 01 00",
                                          "00 00 01 2C" }));
}

namespace {

// The trace lines among a program's output: "0.012 > 49 43 46 47 95 FE".
std::vector<std::string> TraceLines(const std::string& output)
{
    // Static, so the expression is compiled once. It has to match a whole line, which keeps status
    // lines out.
    static const std::regex traced(R"(\d+\.\d{3} [<>]( [0-9A-F]{2})+)");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, traced))
            lines.push_back(line);
    return lines;
}

// A trace line without its time.
std::string WithoutTime(const std::string& line)
{
    // Cuts after the first space, so "0.012 > 49 43" gives "> 49 43". A line without a space comes
    // back whole, because npos + 1 is 0.
    return line.substr(line.find(' ') + 1);
}

}

// The frames both programs saw, each in the one line format, and the
// progress's lines beside them.
TEST(CliProcess, BothProgramsTraceEveryFrameInTheSameLines)
{
    // A block of 100 bytes takes two reads, at 0 and 64. With the identification that makes three
    // requests and three replies, the six frames expected below.
    SimulatorOnLink simulator(KV38T_SIM, { "--size", "100", "--trace" });
    const std::filesystem::path port = simulator.Port();

    const auto show = RunProcess(KV38T_CLI, { "--trace", "show", "-p", port.string() });
    EXPECT_EQ(show.status, 0) << show.err;
    const auto served = simulator.Stop();

    const std::vector<std::string> tool = TraceLines(show.err);
    // The frames are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(tool.size(), 6u) << show.err;
    EXPECT_EQ(WithoutTime(tool[0]), "> 49 43 46 47 95 FE");
    // Only the start of the reply is fixed here; its full bytes are compared with the simulator's
    // trace further down.
    EXPECT_TRUE(WithoutTime(tool[1]).starts_with("< 69 ")) << tool[1];
    EXPECT_EQ(WithoutTime(tool[2]), "> 52 04 00 00 00 00 FC 69");
    // Every line of standard error is a frame or a status.
    std::vector<std::string> statuses;
    std::istringstream err(show.err);
    for (std::string line; std::getline(err, line);)
        if (std::find(tool.begin(), tool.end(), line) == tool.end())
            statuses.push_back(line);
    EXPECT_EQ(statuses, (std::vector<std::string> { "Identificando equipamento...", "Lendo configurações..." }));

    const std::vector<std::string> device = TraceLines(served.out);
    // Both lists are walked with one index, so their sizes must agree first. The two programs time
    // their lines separately, so only direction and bytes are compared; ">" means towards the
    // device in both.
    ASSERT_EQ(device.size(), tool.size()) << served.out;
    for (std::size_t i = 0; i < tool.size(); ++i)
        EXPECT_EQ(WithoutTime(device[i]), WithoutTime(tool[i]));
}

TEST(CliProcess, AReadAnsweredWithABadCrcNamesTheCrcAndTheAddress)
{
    // The fifth read is the one spoiled. Reads go in steps of 64 from 0, so the fifth is at 4 × 64
    // = 256, the address in the message.
    SimulatorOnLink simulator(KV38T_SIM, { "--fault", "bad-crc:R:5" });
    const std::filesystem::path port = simulator.Port();

    const auto show = RunProcess(KV38T_CLI, { "-p", port.string(), "show" });
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err,
              "Identificando equipamento...\nLendo configurações...\nErro lendo configurações!\n"
              "Causa: CRC inválido na resposta à leitura do endereço 256\n");
    // The fault was only played, so the simulator itself must still end normally.
    EXPECT_EQ(simulator.Stop().status, 0);
}
