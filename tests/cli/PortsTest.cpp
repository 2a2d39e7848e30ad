// kv38t ports: the serial ports present, and with --probe what answers on
// each of them.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "platform/serial/SerialPort.h"
#include "support/CliRun.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// A stand-in for the kernel's tty class folder: a device named name, with
// hardware behind it or not, and the UART type the serial core reports.
void AddTty(const fs::path& folder, const std::string& name, bool hardware, const char* type = nullptr)
{
    fs::create_directories(folder / name);
    if (hardware)
        fs::create_directories(folder / name / "device");
    if (type)
        std::ofstream(folder / name / "type") << type << "\n";
}

}

TEST(CliPorts, ListsTtyDevicesWithHardwareAndLinksToPseudoTerminalsSortedWithoutRegardToCase)
{
    TempFolder links;
    TempFolder ttys;
    AddTty(ttys.Path(), "ttyUSB0", true);
    AddTty(ttys.Path(), "ttyS0", true, "4");
    AddTty(ttys.Path(), "ttyS1", true, "0");
    AddTty(ttys.Path(), "tty5", false);
    AddTty(ttys.Path(), "ttyACM0", true);
    sim::PtyDevice upper(AllKinds[0].Settings(), (links / "B-device").string());
    sim::PtyDevice lower(AllKinds[0].Settings(), (links / "a-device").string());
    fs::create_symlink("/dev/null", links / "not-a-terminal");
    std::ofstream(links / "plain-file") << "x";

    CliRun run;
    run.ttyClassFolder = ttys.Path().string();
    run.deviceFolder = "/dev";
    const CliResult text = run({ "ports", "--link-folder", links.Path().string() });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "/dev/ttyACM0\n/dev/ttyS0\n/dev/ttyUSB0\n" + (links / "a-device").string() + "\n"
                  + (links / "B-device").string() + "\n");

    const CliResult json = run({ "--json", "ports", "--link-folder=" + links.Path().string() });
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json::parse(R"([{"port": "/dev/ttyACM0"}, {"port": "/dev/ttyS0"}, {"port": "/dev/ttyUSB0"},
                                        {"port": ")"
                                    + (links / "a-device").string() + R"("},
                                        {"port": ")"
                                    + (links / "B-device").string() + R"("}])"));
    EXPECT_EQ(Exchanges(upper.Device()) + Exchanges(lower.Device()), "");
}

TEST(CliPorts, ProbeAsksEachPortOnceAndTellsWhatAnsweredOrWhyNothingDid)
{
    TempFolder links;
    TempFolder ttys;
    AddTty(ttys.Path(), "ttyKV38T-absent", true);
    sim::PtyDevice b(DeviceKind { "KV38T-B", 1 }.Settings(Numbered(300)), (links / "port1").string());
    sim::DeviceSettings m = DeviceKind { "KV38T-M", 0 }.Settings(Numbered(256));
    m.version = "3.10";
    sim::PtyDevice mDevice(m, (links / "port2").string());
    PtyPair silent;
    fs::create_symlink(silent.SlavePath(), links / "port3");
    sim::DeviceSettings x = DeviceKind { "KV38T-B", 1 }.Settings();
    x.model = "KV38T-X";
    sim::PtyDevice unknown(x, (links / "port4").string());
    sim::PtyDevice busy(AllKinds[0].Settings(), (links / "port5").string());
    SerialPort holder(busy.PortPath());
    holder.Open();

    CliRun run;
    run.ttyClassFolder = ttys.Path().string();
    run.deviceFolder = links.Path().string();
    run.linkFolder = links.Path().string();
    const std::string l = links.Path().string() + "/";
    const CliResult text = run({ "ports", "--probe" });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              l + "port1: KV38T-B, versão 2.01, layout 1, 300 bytes\n" + l
                  + "port2: KV38T-M, versão 3.10, layout 0, 256 bytes\n" + l
                  + "port3: Erro identificando equipamento!\n" + l
                  + "port4: KV38T-X, versão 2.01, layout 1, 300 bytes (Equipamento desconhecido!)\n" + l
                  + "port5: Unable to open com port (Error: 16)\n" + l
                  + "ttyKV38T-absent: Unable to open com port (Error: 2)\n");
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(silent.Drain(), (std::vector<std::uint8_t> { 'I', 'C', 'F', 'G', 0x95, 0xFE }));

    const CliResult json = run({ "ports", "--probe", "--json" });
    EXPECT_EQ(json.status, 0);
    const auto list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], nlohmann::json::parse(R"({"port": ")" + l + R"(port1", "model": "KV38T-B", "version": "2.01",
                                                 "layout": 1, "size": 300})"));
    EXPECT_EQ(list[2], nlohmann::json::parse(R"({"port": ")" + l + R"(port3",
                                                 "status": "Erro identificando equipamento!"})"));
    EXPECT_EQ(list[3]["model"], "KV38T-X");
    EXPECT_EQ(list[3]["status"], "Equipamento desconhecido!");
    EXPECT_EQ(list[4]["status"], "Unable to open com port (Error: 16)");
    EXPECT_FALSE(list[4].contains("model"));
    EXPECT_EQ(Exchanges(b.Device()), "II");
    EXPECT_EQ(Exchanges(mDevice.Device()), "II");
    EXPECT_EQ(Exchanges(busy.Device()), "");
}
