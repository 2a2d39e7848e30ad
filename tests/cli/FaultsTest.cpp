// Every fault the simulator injects, at every exchange of kv38t's runs: the
// run ends with exit status 1 and the failed step's text, nothing is saved
// after a failed piece and nothing is restarted after a failed save.

#include "DeviceKinds.h"
#include "Fault.h"
#include "PtyDevice.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

namespace {

using sim::FaultKind;

// Faults that any reply can have; a read reply can have more.
constexpr FaultKind AnyReply[] = { FaultKind::NoAnswer, FaultKind::BadCrc, FaultKind::WrongLetter, FaultKind::BadLength,
                                   FaultKind::Hangup };
constexpr FaultKind ReadReplyOnly[] = { FaultKind::WrongAddress, FaultKind::EmptyRead };

struct Step {
    char command;
    int occurrence;
    std::string text;
    // What the device received, the failed request included.
    std::string exchanges;
};

std::string Name(FaultKind kind, const Step& step)
{
    return std::string(sim::FaultKindName(kind)) + ":" + step.command + ":" + std::to_string(step.occurrence);
}

// set DeviceID=77 --restart on a 300-byte -B block goes IRRRRR IWWWS X.
void ExpectFailureOfSet(FaultKind kind, const Step& step)
{
    const std::string name = Name(kind, step);
    sim::PtyDevice device(AllKinds[1].Settings());
    const std::vector<std::uint8_t> original = device.Device().Block();
    device.Device().AddFault({ kind, step.command, step.occurrence });
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=77", "--restart" });
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_NE(result.err.find("\n" + step.text + "\n"), std::string::npos) << name << ": " << result.err;
    EXPECT_EQ(Exchanges(device.Device()), step.exchanges) << name;
    EXPECT_EQ(device.Device().RestartCount(), 0) << name;
    if (step.command != 'S') {
        EXPECT_EQ(device.Device().SaveCount(), 0) << name;
        EXPECT_EQ(device.Device().SavedBlock(), original) << name;
    }
    // The port's own reason follows; whether the write of the request or
    // the read of its reply saw the line go depends on the moment.
    if (kind == FaultKind::Hangup) {
        EXPECT_NE(result.err.find(step.text + "\nUnable to "), std::string::npos) << name << ": " << result.err;
        EXPECT_NE(result.err.find(" com port: Input/output error\n"), std::string::npos) << name << ": " << result.err;
    }
    EXPECT_EQ(result.out, "") << name;
}

}

TEST(CliFaults, EveryFaultAtIdentificationEndsTheRunWithTheStepsText)
{
    const Step steps[] = {
        { 'I', 1, "Erro identificando equipamento!", "I" },
        { 'I', 2, "Erro identificando equipamento!", "IRRRRRI" },
    };
    for (const Step& step : steps)
        for (const FaultKind kind : AnyReply)
            ExpectFailureOfSet(kind, step);
}

TEST(CliFaults, EveryFaultAtAReadEndsTheRunWithTheStepsText)
{
    const Step steps[] = {
        { 'R', 1, "Erro lendo configurações!", "IR" },
        { 'R', 5, "Erro lendo configurações!", "IRRRRR" },
    };
    for (const Step& step : steps) {
        for (const FaultKind kind : AnyReply)
            ExpectFailureOfSet(kind, step);
        for (const FaultKind kind : ReadReplyOnly)
            ExpectFailureOfSet(kind, step);
    }
    // Only the last piece can run past the block's end.
    ExpectFailureOfSet(FaultKind::ReadPastEnd, steps[1]);
}

TEST(CliFaults, EveryFaultAtAPieceEndsTheRunWithTheStepsTextAndNoSave)
{
    const Step steps[] = {
        { 'W', 1, "Erro gravando configurações!", "IRRRRRIW" },
        { 'W', 2, "Erro gravando configurações!", "IRRRRRIWW" },
        { 'W', 3, "Erro gravando configurações!", "IRRRRRIWWW" },
    };
    for (const Step& step : steps)
        for (const FaultKind kind : AnyReply)
            ExpectFailureOfSet(kind, step);
}

TEST(CliFaults, EveryFaultAtTheSaveEndsTheRunWithTheStepsTextAndNoRestart)
{
    const Step step { 'S', 1, "Erro salvando as configurações!", "IRRRRRIWWWS" };
    for (const FaultKind kind : AnyReply)
        ExpectFailureOfSet(kind, step);
}

TEST(CliFaults, RestartAloneThatIsNotConfirmedEndsWithStatus3)
{
    sim::PtyDevice device(AllKinds[3].Settings());
    device.Device().AddFault({ FaultKind::NoAnswer, 'X', 1 });
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restart" });
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err,
              "Identificando equipamento...\n"
              "O equipamento não confirmou o reinício; ele pode já estar reiniciando.\n");
}

// A device that keeps silent or answers wrongly leaves the restart
// unconfirmed (status 3); a port that fails is a failure like any other
// (status 1), with the port's own reason.
TEST(CliFaults, ARestartThatIsNotConfirmedEndsWithStatus3AndOneThePortFailedWithStatus1)
{
    const struct {
        FaultKind kind;
        int status;
        std::string told;
    } cases[] = {
        { FaultKind::NoAnswer, 3, "o equipamento não confirmou o reinício; ele pode já estar reiniciando.\n" },
        { FaultKind::BadCrc, 3, "o equipamento não confirmou o reinício; ele pode já estar reiniciando.\n" },
        { FaultKind::WrongLetter, 3, "o equipamento não confirmou o reinício; ele pode já estar reiniciando.\n" },
        { FaultKind::BadLength, 3, "o equipamento não confirmou o reinício; ele pode já estar reiniciando.\n" },
        { FaultKind::Hangup, 1, "a porta falhou durante o pedido de reinício.\nUnable to " },
    };
    for (const auto& c : cases) {
        const std::string name = sim::FaultKindName(c.kind);
        sim::PtyDevice device(AllKinds[2].Settings());
        device.Device().AddFault({ c.kind, 'X', 1 });
        const CliResult set = RunKv38t({ "-p", device.PortPath(), "set", "EnderecoModbus=9", "--restart" });
        EXPECT_EQ(set.status, c.status) << name;
        EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIWWWSX") << name;
        EXPECT_EQ(device.Device().SaveCount(), 1) << name;
        EXPECT_NE(set.err.find("Configurações salvas no equipamento.\nAs configurações foram salvas, mas " + c.told),
                  std::string::npos)
            << name << ": " << set.err;

        sim::PtyDevice alone(AllKinds[3].Settings());
        alone.Device().AddFault({ c.kind, 'X', 1 });
        const CliResult restart = RunKv38t({ "-p", alone.PortPath(), "restart" });
        EXPECT_EQ(restart.status, c.status) << name;
        EXPECT_EQ(Exchanges(alone.Device()), "IX") << name;
        std::string told = c.told;
        told[0] = static_cast<char>(std::toupper(told[0]));
        EXPECT_EQ(restart.err.rfind("Identificando equipamento...\n" + told, 0), 0u) << name << ": " << restart.err;
        EXPECT_EQ(restart.out, "") << name;
    }
}

TEST(CliFaults, TheDeviceReportsWhatItIsWhereTheStepsTextAloneWouldNotTell)
{
    struct Case {
        std::string model;
        std::uint8_t layout;
        std::string text;
    } const cases[] = {
        { "KV38T-X", 1, "Equipamento desconhecido!\nModelo informado pelo equipamento: \"KV38T-X\"\n" },
        { "KV38T-M", 2, "Versão não suportada!\nVersão do layout informada pelo equipamento: 2\n" },
    };
    for (const Case& c : cases) {
        sim::DeviceSettings s = AllKinds[0].Settings();
        s.model = c.model;
        s.layoutVersion = c.layout;
        sim::PtyDevice device(s);
        for (const char* command : { "show", "identify" }) {
            const CliResult result = RunKv38t({ "-p", device.PortPath(), command });
            EXPECT_EQ(result.status, 1) << c.model << command;
            EXPECT_EQ(result.err, "Identificando equipamento...\n" + c.text) << c.model << command;
        }
        EXPECT_EQ(Exchanges(device.Device()), "II") << c.model;
    }
}

TEST(CliFaults, APortThatCannotBeOpenedEndsWithTheSerialLayersText)
{
    const CliResult result = RunKv38t({ "-p", "/dev/kv38t-no-such-port", "show" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.err,
        "/dev/kv38t-no-such-port: Unable to open com port (Error: 2)\n/dev/kv38t-no-such-port: a porta não existe\n");
}
