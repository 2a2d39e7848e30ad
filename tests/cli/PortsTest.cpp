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

#include <algorithm>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A stand-in for the kernel's tty class folder: a device named name, with
// hardware behind it or not, and the UART type the serial core reports.
void AddTty(const fs::path& folder, const std::string& name, bool hardware, const char* type = nullptr)
{
    fs::create_directories(folder / name);
    // The device entry is what tells real hardware from a virtual console such as tty5.
    if (hardware)
        fs::create_directories(folder / name / "device");
    // A null type writes no file at all, which differs from type "0": ttyUSB0 without one is
    // listed, ttyS1 with "0" is not.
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
    // The names are picked for the sort order: by plain byte values "B-device" would come before
    // "a-device", and the test expects the reverse.
    sim::PtyDevice upper(AllKinds[0].Settings(), (links / "B-device").string());
    sim::PtyDevice lower(AllKinds[0].Settings(), (links / "a-device").string());
    // Neither this link, which leads to a device that is no terminal, nor the plain file below may
    // show up in the list.
    fs::create_symlink("/dev/null", links / "not-a-terminal");
    std::ofstream(links / "plain-file") << "x";

    // The listing reads device names from the made-up class folder and puts deviceFolder in front
    // of them, which gives "/dev/ttyACM0". Listing does not open the ports, so the result does not
    // depend on the machine having them.
    CliRun run;
    run.ttyClassFolder = ttys.Path().string();
    run.deviceFolder = "/dev";
    const CliResult text = run({ "ports", "--link-folder", links.Path().string() });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "/dev/ttyACM0\n/dev/ttyS0\n/dev/ttyUSB0\n" + (links / "a-device").string() + "\n"
                  + (links / "B-device").string() + "\n");

    // The same list again, with --json ahead of the command and the folder joined to its option by
    // "=", so both spellings are covered.
    const CliResult json = run({ "--json", "ports", "--link-folder=" + links.Path().string() });
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json::parse(R"([{"port": "/dev/ttyACM0"}, {"port": "/dev/ttyS0"}, {"port": "/dev/ttyUSB0"},
                                        {"port": ")"
                                    + (links / "a-device").string() + R"("},
                                        {"port": ")"
                                    + (links / "B-device").string() + R"("}])"));
    // Without --probe no byte may be sent, and both devices saw no exchange.
    EXPECT_EQ(Exchanges(upper.Device()) + Exchanges(lower.Device()), "");
}

TEST(CliPorts, ProbeAsksEachPortOnceAndTellsWhatAnsweredOrWhyNothingDid)
{
    TempFolder links;
    TempFolder ttys;
    // In the class folder but with no node in the device folder set below, so opening it fails
    // with error 2.
    AddTty(ttys.Path(), "ttyKV38T-absent", true);
    sim::PtyDevice b(DeviceKind { "KV38T-B", 1 }.Settings(Numbered(300)), (links / "port1").string());
    sim::DeviceSettings m = DeviceKind { "KV38T-M", 0 }.Settings(Numbered(256));
    m.version = "3.10";
    sim::PtyDevice mDevice(m, (links / "port2").string());
    // A terminal with nobody answering at the other end. The test keeps that end and reads from it
    // later what the probe sent.
    PtyPair silent;
    fs::create_symlink(silent.SlavePath(), links / "port3");
    sim::DeviceSettings x = DeviceKind { "KV38T-B", 1 }.Settings();
    // Only the model is changed, so the reply stays valid and the version, layout and size can
    // still be shown beside the unknown name.
    x.model = "KV38T-X";
    sim::PtyDevice unknown(x, (links / "port4").string());
    sim::PtyDevice busy(AllKinds[0].Settings(), (links / "port5").string());
    // Keeps port5 taken for both runs below; it has to stay in scope until the end of the test.
    SerialPort holder(busy.PortPath());
    holder.Open();

    CliRun run;
    run.ttyClassFolder = ttys.Path().string();
    // Device names are looked up in the links' folder as well, so the absent tty gets a path in
    // there and no real port of the machine is probed.
    run.deviceFolder = links.Path().string();
    run.linkFolder = links.Path().string();
    const std::string l = links.Path().string() + "/";
    const CliResult text = run({ "ports", "--probe" });
    EXPECT_EQ(text.status, 0);
    // One line for each port, in sorted order, with the hint after a dash instead of on a line of
    // its own. Three ports fail here and the status is still 0, because others answered.
    EXPECT_EQ(text.out,
              l + "port1: KV38T-B, versão 2.01, layout 1, 300 bytes\n" + l
                  + "port2: KV38T-M, versão 3.10, layout 0, 256 bytes\n" + l
                  + "port3: Erro identificando equipamento!\n" + l
                  + "port4: KV38T-X, versão 2.01, layout 1, 300 bytes — Equipamento desconhecido!\n" + l
                  + "port5: não foi possível abrir a porta (erro 16 do sistema) — em uso por outro programa\n" + l
                  + "ttyKV38T-absent: não foi possível abrir a porta (erro 2 do sistema) — a porta não existe\n");
    EXPECT_EQ(text.err, "");
    // Exactly one identification request reached the silent port; a second try would show as six
    // more bytes. This is read before the JSON run, which sends its own request.
    EXPECT_EQ(silent.Drain(), (std::vector<std::uint8_t> { 'I', 'C', 'F', 'G', 0x95, 0xFE }));

    const CliResult json = run({ "ports", "--probe", "--json" });
    EXPECT_EQ(json.status, 0);
    const auto list = nlohmann::json::parse(json.out);
    // The entries are indexed below, and indexing a const array past its end is undefined, so a
    // wrong size has to end the test here.
    ASSERT_EQ(list.size(), 6u);
    // Whole objects are compared, so this also proves that a port that answered properly carries
    // no status, hint or failure.
    EXPECT_EQ(list[0], nlohmann::json::parse(R"({"port": ")" + l + R"(port1", "model": "KV38T-B", "version": "2.01",
                                                 "layout": 1, "size": 300})"));
    EXPECT_EQ(list[2], nlohmann::json::parse(R"({"port": ")" + l + R"(port3",
                                                 "status": "Erro identificando equipamento!",
                                                 "failure": "no-answer"})"));
    EXPECT_EQ(list[3]["model"], "KV38T-X");
    EXPECT_EQ(list[3]["status"], "Equipamento desconhecido!");
    EXPECT_EQ(list[3]["failure"], "unknown-model");
    EXPECT_EQ(list[4]["status"], "não foi possível abrir a porta (erro 16 do sistema)");
    EXPECT_EQ(list[4]["hint"], "em uso por outro programa");
    EXPECT_EQ(list[4]["failure"], "port");
    EXPECT_EQ(list[5]["hint"], "a porta não existe");
    EXPECT_FALSE(list[4].contains("model"));
    // One identification for each of the two runs, and nothing more. The held port was not reached
    // at all.
    EXPECT_EQ(Exchanges(b.Device()), "II");
    EXPECT_EQ(Exchanges(mDevice.Device()), "II");
    EXPECT_EQ(Exchanges(busy.Device()), "");
}

// Beside the status text, what went wrong on each port, as the error
// objects of identify and show name it.
TEST(CliPorts, ProbesJsonNamesWhatWentWrongOnEachPort)
{
    TempFolder links;
    // The letters that begin the names fix the sorted order, which has to match the order of the
    // expected table below.
    const auto at = [&](const std::string& name) { return (links / name).string(); };
    sim::PtyDevice good(AllKinds[1].Settings(), at("a-good"));
    sim::PtyDevice badCrc(AllKinds[1].Settings(), at("b-bad-crc"));
    badCrc.Device().AddFault({ sim::FaultKind::BadCrc, 'I', 1 });
    sim::PtyDevice hangup(AllKinds[1].Settings(), at("c-hangup"));
    // The port opens and then breaks during identification, so the failure is "port", as for the
    // held one, but the status is that of a failed identification with the cause in brackets.
    hangup.Device().AddFault({ sim::FaultKind::Hangup, 'I', 1 });
    sim::DeviceSettings layout2 = AllKinds[1].Settings();
    layout2.layoutVersion = 2;
    sim::PtyDevice newer(layout2, at("d-layout-2"));
    sim::PtyDevice held(AllKinds[1].Settings(), at("e-held"));
    // Taken before the probe, so this port fails at opening and its device is not asked.
    SerialPort holder(held.PortPath());
    holder.Open();
    PtyPair silent;
    fs::create_symlink(silent.SlavePath(), links / "f-silent");

    CliRun run;
    run.linkFolder = links.Path().string();
    run.deviceFolder = links.Path().string();
    const CliResult result = run({ "ports", "--probe", "--json" });
    EXPECT_EQ(result.status, 0);
    const auto list = nlohmann::json::parse(result.out);
    // In the order of the link names. A null failure stands for a port that succeeded. The
    // statuses are beginnings only, since the text after "a porta falhou: " depends on the
    // system's error.
    const struct {
        const char* failure;
        const char* status;
    } expected[] = {
        { nullptr, nullptr },
        { "bad-crc", "Erro identificando equipamento!" },
        { "port", "Erro identificando equipamento! (a porta falhou: " },
        { "unsupported-layout", "Versão não suportada! (esta versão da ferramenta grava só os layouts 0 e 1)" },
        { "port", "não foi possível abrir a porta (erro 16 do sistema)" },
        { "no-answer", "Erro identificando equipamento!" },
    };
    // Stops the test before the loop could index expected past its end.
    ASSERT_EQ(list.size(), std::size(expected)) << result.out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!expected[i].failure) {
            EXPECT_FALSE(list[i].contains("failure")) << list[i];
            EXPECT_FALSE(list[i].contains("status")) << list[i];
            continue;
        }
        // value() with a default turns a missing key into a failed comparison that prints the
        // entry, where reading the key directly could not.
        EXPECT_EQ(list[i].value("failure", ""), expected[i].failure) << list[i];
        EXPECT_TRUE(list[i].value("status", "").starts_with(expected[i].status)) << list[i];
    }
}

namespace {

// What sits behind one port of a probe.
enum class Behind { Silence, AHolder, KV38T_B, AnUnknownModel, Layout2 };

}

TEST(CliPorts, ProbeSucceedsWhenAtLeastOnePortGaveAValidIdentificationReply)
{
    // What counts is a valid reply, not a usable device: an unknown model or an unsupported layout
    // still gives 0. With no such reply the status is 1, and the message tells an empty list from
    // ports that stayed silent or were held.
    const struct {
        const char* what;
        std::vector<Behind> ports;
        int status;
        std::string err;
    } cases[] = {
        { "no port at all", {}, 1, "Nenhuma porta serial encontrada.\n" },
        { "silence and a port in use", { Behind::Silence, Behind::AHolder }, 1, "Nenhum equipamento respondeu.\n" },
        { "a device among silent ports", { Behind::Silence, Behind::KV38T_B, Behind::Silence }, 0, "" },
        { "an unknown model", { Behind::AnUnknownModel }, 0, "" },
        { "a layout not supported", { Behind::Layout2, Behind::Silence }, 0, "" },
    };
    for (const auto& c : cases) {
        TempFolder links;
        std::vector<std::unique_ptr<sim::PtyDevice>> devices;
        std::vector<std::unique_ptr<PtyPair>> silent;
        // Declared after the devices and so destroyed before them: each port is closed while its
        // terminal still exists.
        std::vector<std::unique_ptr<SerialPort>> holders;
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            const std::string link = (links / ("port" + std::to_string(i))).string();
            sim::DeviceSettings s = AllKinds[1].Settings();
            // Ports other than AnUnknownModel get a known model, so the held one would have
            // answered properly had it been free.
            s.model = c.ports[i] == Behind::AnUnknownModel ? "KV38T-X" : "KV38T-B";
            s.layoutVersion = c.ports[i] == Behind::Layout2 ? 2 : 1;
            // Silence needs no simulated device, only a terminal pair, which is kept in the vector
            // so that it outlives both runs.
            if (c.ports[i] == Behind::Silence) {
                silent.push_back(std::make_unique<PtyPair>());
                fs::create_symlink(silent.back()->SlavePath(), link);
                continue;
            }
            devices.push_back(std::make_unique<sim::PtyDevice>(s, link));
            if (c.ports[i] == Behind::AHolder) {
                holders.push_back(std::make_unique<SerialPort>(link));
                holders.back()->Open();
            }
        }
        CliRun run;
        run.linkFolder = links.Path().string();
        run.deviceFolder = links.Path().string();
        // The status and the message on standard error must not depend on the output format.
        for (const bool json : { false, true }) {
            const CliResult result = json ? run({ "ports", "--probe", "--json" }) : run({ "ports", "--probe" });
            EXPECT_EQ(result.status, c.status) << c.what << json;
            EXPECT_EQ(result.err, c.err) << c.what << json;
            // Ports are counted as array elements or as lines. With no port, JSON still has to
            // print an empty array, because parsing empty output would throw.
            const std::size_t shown = json
                ? nlohmann::json::parse(result.out).size()
                : static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
            EXPECT_EQ(shown, c.ports.size()) << c.what << json << result.out;
        }
    }
}
