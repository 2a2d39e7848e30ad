// Every fault the simulator injects, at every exchange of kv38t's runs (the
// cases every level of the tool runs): the run ends with exit status 1 and
// the failed step's text, nothing is saved after a failed piece and nothing
// is restarted after a failed save.

#include "DeviceKinds.h"
#include "Fault.h"
#include "PtyDevice.h"
#include "support/CliRun.h"
#include "support/FaultCases.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

// What kv38t says of a port whose line went (the adapter pulled out).
const std::string PortGone
    = "Causa: a porta falhou: erro de entrada e saída (o dispositivo falhou ou foi desconectado)\n";

using sim::FaultKind;

// set DeviceID=77 --restart goes through a read run, then a write run whose
// identification is the second: on a 300-byte -B block IRRRRR IWWWS X. The
// read cases fail before anything is written, on a block of their size.
enum class Run { Read, Write };

sim::DeviceSettings DeviceFor(Run run)
{
    if (run == Run::Read)
        return AllKinds[1].Settings(Numbered(ReadCaseBlockSize));
    return AllKinds[1].Settings();
}

sim::Fault InSet(const FaultCase& c, Run run)
{
    sim::Fault fault = c.fault;
    if (run == Run::Write && fault.command == 'I')
        ++fault.occurrence;
    return fault;
}

// What the device received, the failed request included.
std::string ExchangesUpTo(const FaultCase& c, Run run)
{
    if (run == Run::Read)
        return "I" + std::string(c.fault.command == 'R' ? static_cast<std::size_t>(c.fault.occurrence) : 0u, 'R');
    return "IRRRRRI" + std::string(c.piecesSent, 'W') + (c.saved ? "S" : "");
}

void ExpectFailureOfSet(const FaultCase& c, Run run)
{
    const std::string name = c.Name();
    sim::PtyDevice device(DeviceFor(run));
    ASSERT_EQ(device.Device().Block().size(), run == Run::Read ? ReadCaseBlockSize : WriteCaseBlockSize);
    const std::vector<std::uint8_t> original = device.Device().Block();
    device.Device().AddFault(InSet(c, run));
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=77", "--restart" });
    // Once the save request is out, a failure leaves the saved
    // configuration unknown: status 4, not 1.
    EXPECT_EQ(result.status, c.failedStep == TransferStep::Saving ? 4 : 1) << name;
    const std::string text = FailedStepText(c.failedStep);
    EXPECT_NE(result.err.find("\n" + text + "\n"), std::string::npos) << name << ": " << result.err;
    EXPECT_EQ(Exchanges(device.Device()), ExchangesUpTo(c, run)) << name;
    EXPECT_EQ(device.Device().RestartCount(), 0) << name;
    if (!c.saved) {
        EXPECT_EQ(device.Device().SaveCount(), 0) << name;
        EXPECT_EQ(device.Device().SavedBlock(), original) << name;
    }
    // What happened to the port follows, the same whether the write of the
    // request or the read of its reply saw the line go.
    if (c.fault.kind == FaultKind::Hangup) {
        EXPECT_NE(result.err.find(text + "\n" + PortGone), std::string::npos) << name << ": " << result.err;
    }
    EXPECT_EQ(result.out, "") << name;
}

// The names kv38t's JSON gives a failed step and a fault.
std::string JsonStep(TransferStep step)
{
    return step == TransferStep::Identifying ? "identify" : "read";
}

std::string JsonFailure(FaultKind kind)
{
    switch (kind) {
    case FaultKind::NoAnswer:
        return "no-answer";
    case FaultKind::BadCrc:
        return "bad-crc";
    case FaultKind::WrongLetter:
        return "wrong-letter";
    case FaultKind::WrongAddress:
        return "wrong-address";
    case FaultKind::BadLength:
        return "bad-length";
    case FaultKind::EmptyRead:
        return "no-data";
    case FaultKind::ReadPastEnd:
        return "overrun";
    case FaultKind::Hangup:
        return "port";
    case FaultKind::KeepOld:
        break;
    }
    return {};
}

}

TEST(CliFaults, EveryFaultAtAnExchangeOfTheReadEndsTheRunWithTheStepsText)
{
    for (const FaultCase& c : ReadFaultCases())
        ExpectFailureOfSet(c, Run::Read);
}

TEST(CliFaults, EveryFaultAtAnExchangeOfTheWriteEndsTheRunWithTheStepsTextAndNoSaveOrRestart)
{
    for (const FaultCase& c : WriteFaultCases())
        ExpectFailureOfSet(c, Run::Write);
}

TEST(CliFaults, EveryFaultAtAnExchangeOfShowNamesItsStepAndFailureInJson)
{
    for (const FaultCase& c : ReadFaultCases()) {
        const std::string name = c.Name();
        sim::PtyDevice device(DeviceFor(Run::Read));
        device.Device().AddFault(c.fault);
        const CliResult result = RunKv38t({ "-p", device.PortPath(), "show", "--json" });
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.err.find("\n" + FailedStepText(c.failedStep) + "\n"), std::string::npos)
            << name << ": " << result.err;
        const nlohmann::json error = nlohmann::json::parse(result.out).at("error");
        EXPECT_EQ(error.at("step"), JsonStep(c.failedStep)) << name;
        EXPECT_EQ(error.at("failure"), JsonFailure(c.fault.kind)) << name;
    }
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
// (status 1), with what happened to the port.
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
        { FaultKind::Hangup, 1, "a porta falhou durante o pedido de reinício.\n" + PortGone },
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
        { "KV38T-M", 2,
          "Versão não suportada!\nVersão do layout informada pelo equipamento: 2 (esta versão da ferramenta grava só "
          "os layouts 0 e 1)\n" },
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

TEST(CliFaults, APortThatCannotBeOpenedEndsWithTheSystemsNumberAndWhatItMeans)
{
    const CliResult result = RunKv38t({ "-p", "/dev/kv38t-no-such-port", "show" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "/dev/kv38t-no-such-port: não foi possível abrir a porta (erro 2 do sistema)\n"
              "/dev/kv38t-no-such-port: a porta não existe\n");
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
    const std::string mayHaveSaved
        = "O pedido para salvar foi enviado, mas a resposta não chegou inteira: o equipamento "
          "pode ter salvo as novas configurações. Leia-o de novo (kv38t show) para saber o "
          "que ele tem.\n";
    const struct {
        Faulty device;
        std::vector<std::string> args;
        std::string end;
        int status = 1;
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
        // Once the save request is out, a reply that is missing or garbled
        // leaves the device's configuration unknown.
        { With(FaultKind::NoAnswer, 'S', 1), set,
          "Erro salvando as configurações!\nCausa: nenhuma resposta em 500 ms ao pedido de salvar\n" + mayHaveSaved,
          4 },
        { With(FaultKind::BadCrc, 'S', 1), set,
          "Erro salvando as configurações!\nCausa: CRC inválido na resposta ao pedido de salvar\n" + mayHaveSaved, 4 },
    };
    for (const auto& c : cases) {
        const CliResult result = RunAgainst(c.device, c.args);
        EXPECT_EQ(result.status, c.status) << c.end;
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
          "Versão do layout informada pelo equipamento: 2 (esta versão da ferramenta grava só os layouts 0 e 1)",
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
        { "show", With(FaultKind::Hangup, 'R', 2), "read", "port",
          "a porta falhou: erro de entrada e saída (o dispositivo falhou ou foi desconectado)", 64 },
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
                                          { "cause",
                                            "não foi possível abrir a porta (erro 2 do sistema): a porta "
                                            "não existe" },
                                          { "address", nullptr } } } };
    EXPECT_EQ(nlohmann::json::parse(result.out), expected);
    EXPECT_EQ(result.err,
              "/dev/kv38t-no-such-port: não foi possível abrir a porta (erro 2 do sistema)\n"
              "/dev/kv38t-no-such-port: a porta não existe\n");
}
