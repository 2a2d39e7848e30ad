// Every command of kv38t against the simulated device, for both variants in
// both block layouts.

#include "DefaultBlock.h"
#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <zlib.h>

#include <cstdio>
#include <fstream>

using Json = nlohmann::json;

namespace {

// The block of a device of the kind with the configuration changed.
std::vector<std::uint8_t> BlockWith(const DeviceKind& kind, void (*change)(Configuracao&))
{
    Configuracao c = sim::TypicalConfiguration();
    change(c);
    std::vector<std::uint8_t> block = sim::DefaultBlock(kind.layout);
    c.Codificar(block, kind.layout);
    return block;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool IsB(const DeviceKind& kind)
{
    return kind.model == "KV38T-B";
}

}

TEST(CliIdentify, ReportsWhatTheDeviceSaysAsLinesOrAsJson)
{
    for (const DeviceKind& kind : AllKinds) {
        sim::DeviceSettings s = kind.Settings(Numbered(77));
        s.version = "V\xE7";
        sim::PtyDevice device(s);
        const CliResult text = RunKv38t({ "-p", device.PortPath(), "identify" });
        EXPECT_EQ(text.status, 0) << kind.Name();
        EXPECT_EQ(text.out,
                  "Porta: " + device.PortPath() + "\nModelo: " + kind.model
                      + "\nVersão: Vç\nLayout: " + std::to_string(kind.layout) + "\nTamanho: 77 bytes\n")
            << kind.Name();

        const CliResult json = RunKv38t({ "identify", "--json", "--port", device.PortPath() });
        EXPECT_EQ(json.status, 0) << kind.Name();
        const auto object = nlohmann::ordered_json::parse(json.out);
        EXPECT_EQ(object.dump(),
                  nlohmann::ordered_json({ { "port", device.PortPath() },
                                           { "model", kind.model },
                                           { "version", "Vç" },
                                           { "layout", kind.layout },
                                           { "size", 77 } })
                      .dump())
            << kind.Name();
        EXPECT_EQ(Exchanges(device.Device()), "II") << kind.Name();
    }
}

TEST(CliShow, PrintsTheVariantsParametersWithTheDialogsLabelsAndWritesNothing)
{
    for (const DeviceKind& kind : AllKinds) {
        sim::PtyDevice device(kind.Settings());
        const CliResult text = RunKv38t({ "show", "-p", device.PortPath() });
        EXPECT_EQ(text.status, 0) << kind.Name();
        EXPECT_EQ(text.out,
                  IsB(kind) ? "Velocidade: 38400 bps\nDeviceID: 1234\nStation Address: 5\nMáx master: 127\n"
                            : "Velocidade: 19200 bps\nEndereço: 17\n")
            << kind.Name();

        const CliResult json = RunKv38t({ "show", "-p" + device.PortPath(), "--json" });
        EXPECT_EQ(json.status, 0) << kind.Name();
        const auto object = nlohmann::ordered_json::parse(json.out);
        EXPECT_EQ(object["model"], kind.model);
        EXPECT_EQ(object["parameters"].dump(),
                  IsB(kind) ? R"({"Baudrate":38400,"DeviceID":1234,"StationAddress":5,"MaxMaster":127})"
                            : R"({"BaudrateModbus":19200,"EnderecoModbus":17})")
            << kind.Name();
        EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIRRRRR") << kind.Name();
    }
}

TEST(CliShow, ValuesTheDialogCouldNotShowArePrintedAsStoredWithANote)
{
    const DeviceKind b { "KV38T-B", 0 };
    sim::PtyDevice deviceB(b.Settings(BlockWith(b, [](Configuracao& c) {
        c.Baudrate = 57600;
        c.DeviceID = 4294967295;
        c.StationAddress = 200;
        c.MaxMaster = 0;
    })));
    EXPECT_EQ(RunKv38t({ "-p", deviceB.PortPath(), "show" }).out,
              "Velocidade: 57600 bps (velocidade fora das oferecidas: 9600, 19200, 38400 ou 76800)\n"
              "DeviceID: 4294967295 (fora da faixa 0 a 4194303)\n"
              "Station Address: 200 (fora da faixa 0 a 127)\n"
              "Máx master: 0\n");

    const DeviceKind m { "KV38T-M", 1 };
    sim::PtyDevice deviceM(m.Settings(BlockWith(m, [](Configuracao& c) { c.EnderecoModbus = 0; })));
    EXPECT_EQ(RunKv38t({ "-p", deviceM.PortPath(), "show" }).out,
              "Velocidade: 19200 bps\nEndereço: 0 (fora da faixa 1 a 254)\n");
}

TEST(CliShow, ABlockTooShortForAFieldSaysSoInsteadOfADefault)
{
    // Layout 1 holds DeviceID at 4-7 and Baudrate at 8-11; the addresses lie
    // beyond 12 bytes.
    const DeviceKind b { "KV38T-B", 1 };
    std::vector<std::uint8_t> block = { 0, 0, 0, 0, 42, 0, 0, 0, 0x80, 0x25, 0, 0 };
    sim::PtyDevice device(b.Settings(block));
    const CliResult text = RunKv38t({ "-p", device.PortPath(), "show" });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "Velocidade: 9600 bps\nDeviceID: 42\n"
              "Station Address: (fora do bloco de configuração, curto demais)\n"
              "Máx master: (fora do bloco de configuração, curto demais)\n");
    const auto json = Json::parse(RunKv38t({ "-p", device.PortPath(), "show", "--json" }).out);
    EXPECT_TRUE(json["parameters"]["StationAddress"].is_null());
    EXPECT_EQ(json["parameters"]["DeviceID"], 42);
}

TEST(CliSet, ChangesOnlyTheNamedParametersWritesTheWholeBlockAndSaves)
{
    for (const DeviceKind& kind : AllKinds) {
        sim::PtyDevice device(kind.Settings());
        const std::vector<std::uint8_t> before = device.Device().Block();
        const std::vector<std::string> assignments = IsB(kind)
            ? std::vector<std::string> { "DeviceID=0004194303", "StationAddress=0", "Baudrate=76800" }
            : std::vector<std::string> { "EnderecoModbus=254", "BaudrateModbus=9600" };
        std::vector<std::string> args { "-p", device.PortPath(), "set" };
        args.insert(args.end(), assignments.begin(), assignments.end());
        const CliResult set = RunKv38t(args);
        EXPECT_EQ(set.status, 0) << kind.Name() << set.err;
        EXPECT_EQ(set.out, "") << kind.Name();
        EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIWWWS") << kind.Name();
        EXPECT_EQ(device.Device().SaveCount(), 1) << kind.Name();

        const std::vector<std::uint8_t> saved = device.Device().SavedBlock();
        ASSERT_EQ(saved.size(), before.size());
        EXPECT_TRUE(std::equal(saved.begin() + 25, saved.end(), before.begin() + 25)) << kind.Name();
        EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 4, before.begin())) << kind.Name();
        EXPECT_EQ(RunKv38t({ "-p", device.PortPath(), "show" }).out,
                  IsB(kind) ? "Velocidade: 76800 bps\nDeviceID: 4194303\nStation Address: 0\nMáx master: 127\n"
                            : "Velocidade: 9600 bps\nEndereço: 254\n")
            << kind.Name();
        // The other variant's fields travel unchanged.
        Configuracao after;
        after.Decodificar(saved, kind.layout);
        EXPECT_EQ(IsB(kind) ? after.EnderecoModbus : after.MaxMaster, IsB(kind) ? 17 : 127) << kind.Name();
    }
}

TEST(CliSet, RestartsOnlyWhenAskedAndOnlyAfterTheSave)
{
    for (const bool restart : { false, true }) {
        sim::PtyDevice device(AllKinds[0].Settings());
        std::vector<std::string> args { "set", "MaxMaster=1", "-p", device.PortPath() };
        if (restart)
            args.push_back("--restart");
        const CliResult set = RunKv38t(args);
        EXPECT_EQ(set.status, 0) << restart;
        EXPECT_EQ(Exchanges(device.Device()), restart ? "IRRRRRIWWWSX" : "IRRRRRIWWWS");
        EXPECT_EQ(device.Device().RestartCount(), restart ? 1 : 0);
        EXPECT_EQ(set.err.find("Equipamento reiniciado.") != std::string::npos, restart);
    }
}

TEST(CliBackup, BackupThenRestoreOntoAnotherDeviceOfTheSameKindGivesBackTheBlockByteForByte)
{
    for (const DeviceKind& kind : AllKinds) {
        TempFolder folder;
        const std::string file = (folder / "backup.json").string();
        sim::PtyDevice original(kind.Settings(Numbered(300, 1)));
        sim::PtyDevice replacement(kind.Settings(Numbered(300, 100)));

        const CliResult backup = RunKv38t({ "-p", original.PortPath(), "backup", file });
        EXPECT_EQ(backup.status, 0) << kind.Name() << backup.err;
        EXPECT_EQ(Exchanges(original.Device()), "IRRRRR") << kind.Name();
        const CliResult restore = RunKv38t({ "restore", file, "-p", replacement.PortPath(), "--no-history" });
        EXPECT_EQ(restore.status, 0) << kind.Name() << restore.err;
        EXPECT_EQ(Exchanges(replacement.Device()), "IRRRRRIWWWS") << kind.Name();
        EXPECT_EQ(replacement.Device().SavedBlock(), Numbered(300, 1)) << kind.Name();
    }
}

TEST(CliBackup, TheFileHoldsTheIdentificationTheBlockInLowerCaseHexAndTheParameters)
{
    const DeviceKind m { "KV38T-M", 0 };
    TempFolder folder;
    sim::PtyDevice device(m.Settings());
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "backup", (folder / "m.json").string() }).status, 0);
    const std::string text = ReadFile(folder / "m.json");
    const auto file = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& item : file.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string> { "format", "formatVersion", "model", "version", "layout", "size", "block",
                                          "blockCrc32", "parameters" }));
    EXPECT_EQ(file["format"], "kv38t-backup");
    EXPECT_EQ(file["formatVersion"], 2);
    EXPECT_EQ(file["model"], "KV38T-M");
    EXPECT_EQ(file["layout"], 0);
    EXPECT_EQ(file["size"], 300);
    const std::string hex = file["block"];
    EXPECT_EQ(hex.substr(0, 16), "030a1118d2040000");
    EXPECT_EQ(hex.size(), 600u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::vector<std::uint8_t> block = device.Device().Block();
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0, block.data(), static_cast<uInt>(block.size())));
    EXPECT_EQ(file["blockCrc32"], crc);
    EXPECT_EQ(file["parameters"].dump(), R"({"BaudrateModbus":19200,"EnderecoModbus":17})");
}

TEST(CliRestart, IdentifiesTheDeviceThenRestartsIt)
{
    for (const DeviceKind& kind : AllKinds) {
        sim::PtyDevice device(kind.Settings());
        const CliResult restart = RunKv38t({ "restart", "-p", device.PortPath() });
        EXPECT_EQ(restart.status, 0) << kind.Name();
        EXPECT_EQ(Exchanges(device.Device()), "IX") << kind.Name();
        EXPECT_EQ(restart.err, "Identificando equipamento...\nEquipamento reiniciado.\n") << kind.Name();
    }
}

TEST(CliRestart, AnUnknownModelIsRefusedLikeEverywhereAndNotRestarted)
{
    sim::DeviceSettings s = AllKinds[0].Settings();
    s.model = "KV38T-X";
    sim::PtyDevice device(s);
    const CliResult restart = RunKv38t({ "restart", "-p", device.PortPath() });
    EXPECT_EQ(restart.status, 1);
    EXPECT_EQ(Exchanges(device.Device()), "I");
    EXPECT_EQ(restart.err,
              "Identificando equipamento...\nEquipamento desconhecido!\n"
              "Modelo informado pelo equipamento: \"KV38T-X\"\n");
}
