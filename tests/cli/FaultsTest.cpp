// Every fault the simulator injects, at every exchange of kv38t's runs: the
// run ends with exit status 1 and the failed step's text, nothing is saved
// after a failed piece and nothing is restarted after a failed save.

#include "DeviceKinds.h"
#include "Fault.h"
#include "PtyDevice.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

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

namespace {

// A device of the typical -B configuration (300 bytes, read in pieces of 64
// at 0, 64, 128, 192 and 256), with a model, a layout and a fault of its own.
struct Faulty {
    std::string model = "KV38T-B";
    std::uint8_t layout = 1;
    std::optional<sim::Fault> fault;

    sim::DeviceSettings Settings() const
    {
        sim::DeviceSettings s = AllKinds[1].Settings();
        s.model = model;
        s.layoutVersion = layout;
        return s;
    }
};

Faulty With(FaultKind kind, char command, int occurrence)
{
    return { "KV38T-B", 1, sim::Fault { kind, command, occurrence } };
}

CliResult RunAgainst(const Faulty& faulty, std::vector<std::string> args)
{
    sim::PtyDevice device(faulty.Settings());
    if (faulty.fault)
        device.Device().AddFault(*faulty.fault);
    args.insert(args.begin(), { "-p", device.PortPath() });
    return RunKv38t(args);
}

}

TEST(CliFaults, AFailedExchangeIsFollowedByALineThatSaysWhy)
{
    const std::vector<std::string> show { "show" };
    const std::vector<std::string> set { "set", "DeviceID=77" };
    const struct {
        Faulty device;
        std::vector<std::string> args;
        std::string end;
    } cases[] = {
        { With(FaultKind::NoAnswer, 'I', 1), show,
          "Erro identificando equipamento!\nCausa: nenhuma resposta em 500 ms ao pedido de identificação\n" },
        { With(FaultKind::WrongLetter, 'I', 1), show,
          "Erro identificando equipamento!\nCausa: letra errada na resposta ao pedido de identificação\n" },
        { With(FaultKind::BadLength, 'R', 1), show,
          "Erro lendo configurações!\nCausa: comprimento inválido na resposta à leitura do endereço 0\n" },
        { With(FaultKind::BadCrc, 'R', 5), show,
          "Erro lendo configurações!\nCausa: CRC inválido na resposta à leitura do endereço 256\n" },
        { With(FaultKind::WrongAddress, 'R', 2), show,
          "Erro lendo configurações!\nCausa: outro endereço (65) na resposta à leitura do endereço 64\n" },
        { With(FaultKind::EmptyRead, 'R', 3), show,
          "Erro lendo configurações!\nCausa: resposta sem dados à leitura do endereço 128\n" },
        { With(FaultKind::ReadPastEnd, 'R', 5), show,
          "Erro lendo configurações!\nCausa: dados além do fim do bloco na resposta à leitura do endereço 256\n" },
        { With(FaultKind::BadCrc, 'W', 2), set,
          "Erro gravando configurações!\nCausa: CRC inválido na resposta à gravação do endereço 128\n" },
        { With(FaultKind::NoAnswer, 'S', 1), set,
          "Erro salvando as configurações!\nCausa: nenhuma resposta em 500 ms ao pedido de salvar\n" },
    };
    for (const auto& c : cases) {
        const CliResult result = RunAgainst(c.device, c.args);
        EXPECT_EQ(result.status, 1) << c.end;
        EXPECT_TRUE(result.err.ends_with(c.end)) << result.err;
        EXPECT_EQ(result.out, "") << c.end;
    }
}

// One JSON object on standard output, and on standard error exactly what a
// run without --json tells.
TEST(CliFaults, WithJsonAFailurePutsOneErrorObjectOnStandardOutput)
{
    const struct {
        const char* command;
        Faulty device;
        std::string step;
        std::string failure;
        // Empty: the port's own text.
        std::string cause;
        nlohmann::json address;
    } cases[] = {
        { "identify", With(FaultKind::NoAnswer, 'I', 1), "identify", "no-answer",
          "nenhuma resposta em 500 ms ao pedido de identificação", nullptr },
        { "show", With(FaultKind::BadLength, 'I', 1), "identify", "bad-length",
          "comprimento inválido na resposta ao pedido de identificação", nullptr },
        { "identify",
          { "KV38T-X", 1, std::nullopt },
          "identify",
          "unknown-model",
          "Modelo informado pelo equipamento: \"KV38T-X\"",
          nullptr },
        // JSON keeps the device's text as it came.
        { "show",
          { "KV\x1B[31m", 1, std::nullopt },
          "identify",
          "unknown-model",
          "Modelo informado pelo equipamento: \"KV\x1B[31m\"",
          nullptr },
        { "show",
          { "KV38T-M", 2, std::nullopt },
          "identify",
          "unsupported-layout",
          "Versão do layout informada pelo equipamento: 2",
          nullptr },
        { "show", With(FaultKind::WrongLetter, 'R', 1), "read", "wrong-letter",
          "letra errada na resposta à leitura do endereço 0", 0 },
        { "show", With(FaultKind::BadCrc, 'R', 5), "read", "bad-crc",
          "CRC inválido na resposta à leitura do endereço 256", 256 },
        { "show", With(FaultKind::WrongAddress, 'R', 3), "read", "wrong-address",
          "outro endereço (129) na resposta à leitura do endereço 128", 128 },
        { "show", With(FaultKind::EmptyRead, 'R', 2), "read", "no-data", "resposta sem dados à leitura do endereço 64",
          64 },
        { "show", With(FaultKind::ReadPastEnd, 'R', 5), "read", "overrun",
          "dados além do fim do bloco na resposta à leitura do endereço 256", 256 },
        { "show", With(FaultKind::Hangup, 'R', 2), "read", "port", "", 64 },
    };
    for (const auto& c : cases) {
        const std::string name = c.command + (" " + c.failure);
        const CliResult json = RunAgainst(c.device, { c.command, "--json" });
        const CliResult text = RunAgainst(c.device, { c.command });
        EXPECT_EQ(json.status, 1) << name;
        const nlohmann::json out = nlohmann::json::parse(json.out);
        ASSERT_EQ(out.size(), 1u) << name;
        const nlohmann::json& error = out.at("error");
        EXPECT_EQ(error.size(), 4u) << name;
        EXPECT_EQ(error.at("step"), c.step) << name;
        EXPECT_EQ(error.at("failure"), c.failure) << name;
        EXPECT_EQ(error.at("address"), c.address) << name;
        if (c.cause.empty())
            EXPECT_TRUE(error.at("cause").get<std::string>().starts_with("Unable to ")) << name << json.out;
        else
            EXPECT_EQ(error.at("cause"), c.cause) << name;
        EXPECT_EQ(json.err, text.err) << name;
    }
}

TEST(CliFaults, WithJsonAPortThatCannotBeOpenedIsAnErrorOfTheOpening)
{
    const CliResult result = RunKv38t({ "-p", "/dev/kv38t-no-such-port", "identify", "--json" });
    EXPECT_EQ(result.status, 1);
    const nlohmann::json expected = { { "error",
                                        { { "step", "open" },
                                          { "failure", "port" },
                                          { "cause", "Unable to open com port (Error: 2)" },
                                          { "address", nullptr } } } };
    EXPECT_EQ(nlohmann::json::parse(result.out), expected);
    EXPECT_EQ(result.err, "/dev/kv38t-no-such-port: Unable to open com port (Error: 2)\n"
                          "/dev/kv38t-no-such-port: a porta não existe\n");
}
