// set and restore --verify: the block read back after the save and compared
// with what was written; restore FILE NAME=VALUE: a configured device's
// backup as the template for others, each with its own addresses.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "config/Configuracoes.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Reads the block the device last saved, not its current one, so a write that was never saved does
// not count. The layout must be the device's own: 1 for AllKinds[1].
std::uint32_t Saved(const sim::SimulatedDevice& device, std::uint8_t layout, Campo field)
{
    Configuracao saved;
    saved.Decodificar(device.SavedBlock(), layout);
    return saved.Valor(field);
}

}

// The 300-byte block comes back in five reads of up to 64 bytes: four make 256, the fifth brings
// the other 44. X stands last in the expected exchanges, so a restart sent before the read back
// fails the test.
TEST(CliVerify, SetReadsTheBlockBackAfterTheSaveAndBeforeTheRestart)
{
    sim::PtyDevice device(AllKinds[1].Settings());
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=77", "--verify", "--restart" });
    EXPECT_EQ(result.status, 0) << result.err;
    // set's exchanges, the read back, the restart.
    EXPECT_EQ(Exchanges(device.Device()), std::string("IRRRRRIWWWS") + "IRRRRR" + "X");
    // One unbroken string: the read back must be announced straight after the save, with no other
    // message between.
    EXPECT_NE(result.err.find("Configurações salvas no equipamento.\nIdentificando equipamento...\nLendo "
                              "configurações...\nVerificação: o equipamento devolve o que foi gravado.\n"),
              std::string::npos)
        << result.err;
}

// The device acknowledges a write but keeps its old bytes.
TEST(CliVerify, ADifferenceIsStatus1NamingTheParametersOrBytesAndNoRestart)
{
    TempFolder folder;
    const std::string file = (folder / "b.json").string();
    // Filled from 1 where the restored device is filled from 50: with equal blocks a kept piece
    // would leave nothing to report.
    sim::PtyDevice original(AllKinds[1].Settings(Numbered(300, 1)));
    ASSERT_EQ(RunKv38t({ "-p", original.PortPath(), "backup", file }).status, 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        sim::DeviceSettings settings;
        // Which write the device ignores, counted from 1. The first two cover bytes 0 to 255, so
        // ignoring the third leaves 256 to 299 old.
        int keptWrite;
        std::string differences;
    } cases[] = {
        { "set, the first piece kept",
          { "set", "DeviceID=77", "StationAddress=9" },
          AllKinds[1].Settings(),
          1,
          "DeviceID gravado 77, lido 1234; StationAddress gravado 9, lido 5" },
        { "restore, the last piece kept",
          { "restore", file },
          AllKinds[1].Settings(Numbered(300, 50)),
          3,
          "bytes 256 a 299" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::PtyDevice device(c.settings);
        device.Device().AddFault({ sim::FaultKind::KeepOld, 'W', c.keptWrite });
        auto args = c.args;
        args.insert(args.end(), { "-p", device.PortPath(), "--verify", "--restart" });
        const CliResult result = RunKv38t(args);
        EXPECT_EQ(result.status, 1);
        // The failure must be the last thing said, so a restart message after it would fail here
        // too.
        EXPECT_TRUE(result.err.ends_with("Verificação falhou: o equipamento não devolve o que foi gravado ("
                                         + c.differences + ").\n"))
            << result.err;
        EXPECT_EQ(device.Device().RestartCount(), 0);
    }
}

TEST(CliRestorePatch, TheBackupsBlockGoesWithTheNamedParametersPatchedInAndEveryOtherByteAsItWas)
{
    TempFolder folder;
    const std::string file = (folder / "modelo.json").string();
    sim::PtyDevice templateDevice(AllKinds[1].Settings(Numbered(300, 1)));
    ASSERT_EQ(RunKv38t({ "-p", templateDevice.PortPath(), "backup", file }).status, 0);
    const std::vector<std::uint8_t> templateBlock = templateDevice.Device().Block();

    // A different fill from the template's, so a byte kept from this device instead of the file
    // shows in the final comparison.
    sim::PtyDevice other(AllKinds[1].Settings(Numbered(300, 50)));
    const CliResult result = RunKv38t(
        { "-p", other.PortPath(), "restore", file, "DeviceID=4000", "StationAddress=12", "--verify" });
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::uint8_t> saved = other.Device().SavedBlock();
    EXPECT_EQ(Saved(other.Device(), 1, Campo::DeviceID), 4000u);
    EXPECT_EQ(Saved(other.Device(), 1, Campo::StationAddress), 12u);
    Configuracao patchedBack;
    patchedBack.Decodificar(templateBlock, 1);
    patchedBack.Mudar(Campo::DeviceID, 4000);
    patchedBack.Mudar(Campo::StationAddress, 12);
    // Encoding goes over a copy of the template's block, so bytes that belong to no parameter keep
    // the template's values. Comparing whole blocks then catches a stray change that the two field
    // checks would miss.
    std::vector<std::uint8_t> expected = templateBlock;
    patchedBack.Codificar(expected, 1);
    EXPECT_EQ(saved, expected);
}

TEST(CliRestorePatch, BadNamesAreRefusedBeforeThePortIsOpened)
{
    TempFolder folder;
    const std::string file = (folder / "modelo.json").string();
    sim::PtyDevice templateDevice(AllKinds[1].Settings());
    ASSERT_EQ(RunKv38t({ "-p", templateDevice.PortPath(), "backup", file }).status, 0);
    const struct {
        // 4194304 is one past the top of the range; "nome" has no = and so draws the usage
        // message.
        std::string assignment;
        std::string message;
    } cases[] = {
        { "DeviceID=4194304", "DeviceID=4194304: fora da faixa (0 a 4194303)" },
        { "EnderecoModbus=5", "EnderecoModbus é parâmetro do KV38T-M; o equipamento é um KV38T-B" },
        { "Foo=1", "parâmetro desconhecido \"Foo\"" },
        { "nome", "restore precisa de exatamente um ARQUIVO, seguido só de NOME=VALOR" },
    };
    for (const auto& c : cases) {
        // The port does not exist, so trying it first would bring a port error instead of the
        // assignment's message. The model named in the refusal can only come from the backup file.
        const CliResult result = RunKv38t({ "-p", "/kv38t-no-such-port", "restore", file, c.assignment });
        EXPECT_EQ(result.status, 2) << c.assignment;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.assignment << ": " << result.err;
    }
}
