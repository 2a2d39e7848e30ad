// Command lines and parameters kv38t refuses: exit status 2, a message that
// names what is wrong, and nothing written to or saved in the device.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

namespace {

// One command line to refuse. The message is a part of the error output that must appear in it,
// and not the whole text.
struct BadInput {
    const char* what;
    std::vector<std::string> args;
    std::string message;
};

// Runs the arguments, with "PORT" standing for the device's port, and checks
// the refusal; returns what the device received.
std::string ExpectRefused(const BadInput& c, const DeviceKind& kind)
{
    // Each case gets a device of its own, so the counts below start at zero and the returned
    // exchanges come from this command alone.
    sim::PtyDevice device(kind.Settings());
    std::vector<std::string> args;
    // Only an argument that is exactly "PORT" is replaced. "OTHER" and "--port=OTHER" go through
    // unchanged and name no real port, which is enough as the command is refused before it opens
    // one.
    for (const std::string& a : c.args)
        args.push_back(a == "PORT" ? device.PortPath() : a);
    const CliResult result = RunKv38t(args);
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
    // The refusal goes to the error output alone, so a script that reads the normal output gets
    // nothing it could take for a result.
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_TRUE(device.Device().Requests('W').empty()) << c.what;
    EXPECT_EQ(device.Device().SaveCount(), 0) << c.what;
    EXPECT_EQ(device.Device().RestartCount(), 0) << c.what;
    // Writing, saving and restarting are ruled out here for all callers. An identification is not,
    // because some refusals need it, so the caller compares the exchanges with "" or "I".
    return Exchanges(device.Device());
}

}

TEST(CliBadInput, CommandLinesAreRefusedBeforeAnythingIsSent)
{
    // The files named here, such as p.csv and b.json, are not created by the test: the arguments
    // have to be refused before a file is looked for. Commission takes several ports, so there
    // only the repeated one is an error, while the other commands already refuse a second port.
    // The message quotes the option as it was typed, -p or --port.
    const BadInput cases[] = {
        { "no command", { "-p", "PORT" }, "falta o comando" },
        { "unknown command", { "-p", "PORT", "frobnicate" }, "comando desconhecido: frobnicate" },
        { "unknown option", { "-p", "PORT", "show", "--bogus" }, "opção desconhecida: --bogus" },
        { "single-dash word", { "-p", "PORT", "show", "-x" }, "opção desconhecida: -x" },
        { "port without its value", { "show", "-p" }, "falta o valor da opção -p" },
        { "empty port", { "show", "--port=" }, "a opção --port precisa do nome de uma porta" },
        { "two ports", { "-p", "PORT", "show", "-p", "PORT" }, "uma porta por execução" },
        { "two ports, the second spelled long",
          { "-p", "PORT", "show", "--port", "OTHER" },
          "uma porta por execução: --port foi dada mais de uma vez" },
        { "one port twice for commission",
          { "-p", "PORT", "-p", "OTHER", "--port=OTHER", "commission", "p.csv" },
          "a porta OTHER foi dada mais de uma vez" },
        { "option of another command", { "-p", "PORT", "show", "--force" }, "--force não se aplica ao comando show" },
        { "--restart on show", { "-p", "PORT", "show", "--restart" }, "--restart não se aplica ao comando show" },
        { "--json on set", { "-p", "PORT", "set", "DeviceID=1", "--json" }, "--json não se aplica ao comando set" },
        { "port on ports", { "ports", "-p", "PORT" }, "-p não se aplica ao comando ports" },
        { "--verify on backup",
          { "-p", "PORT", "backup", "b.json", "--verify" },
          "--verify não se aplica ao comando backup" },
        { "--report on set",
          { "-p", "PORT", "set", "DeviceID=1", "--report", "r.csv" },
          "--report não se aplica ao comando set" },
        { "--no-restart on restore",
          { "-p", "PORT", "restore", "b.json", "--no-restart" },
          "--no-restart não se aplica ao comando restore" },
        { "--restart on commission",
          { "-p", "PORT", "commission", "p.csv", "--restart" },
          "--restart não se aplica ao comando commission" },
        { "empty report",
          { "-p", "PORT", "commission", "p.csv", "--report=" },
          "a opção --report precisa do nome de um arquivo" },
        { "report without its value",
          { "-p", "PORT", "commission", "p.csv", "--report" },
          "falta o valor da opção --report" },
        { "link folder that is not there",
          { "ports", "--link-folder", "/kv38t-no-such-folder" },
          "/kv38t-no-such-folder: não é uma pasta" },
        { "argument to show", { "-p", "PORT", "show", "DeviceID" }, "show não aceita o argumento \"DeviceID\"" },
        { "argument to restart", { "-p", "PORT", "restart", "now" }, "restart não aceita o argumento \"now\"" },
        { "set without assignments", { "-p", "PORT", "set" }, "set precisa de ao menos um NOME=VALOR" },
        { "backup without file", { "-p", "PORT", "backup" }, "backup precisa de exatamente um ARQUIVO" },
        { "restore with two files", { "-p", "PORT", "restore", "a", "b" }, "restore precisa de exatamente um ARQUIVO" },
        { "commission without plan", { "-p", "PORT", "commission" }, "commission precisa de exatamente um PLANO" },
        { "commission with two plans",
          { "-p", "PORT", "commission", "a.csv", "b.csv" },
          "commission precisa de exatamente um PLANO" },
        { "backup into a folder's name", { "-p", "PORT", "backup", "/tmp/" }, "/tmp/: falta o nome do arquivo" },
        { "backup into no name", { "-p", "PORT", "backup", "" }, ": falta o nome do arquivo" },
    };
    for (const BadInput& c : cases) {
        EXPECT_EQ(ExpectRefused(c, AllKinds[0]), "") << c.what;
    }
}

TEST(CliBadInput, BadParametersRefuseTheWholeCommandBeforeAnythingIsSent)
{
    // The limits are tried at the first value outside them: 4194304 for DeviceID, 128 for
    // StationAddress, 0 and 255 for EnderecoModbus. The long MaxMaster does not fit in 64 bits and
    // must be reported as out of range, not wrapped into it. Signs, blanks and 0x are tried
    // because the C conversion functions accept some of them. In the case with one bad value among
    // good ones, DeviceID=5 and Baudrate=9600 are valid and still must not be sent.
    const BadInput cases[] = {
        { "unknown name", { "-p", "PORT", "set", "Foo=1" }, "parâmetro desconhecido \"Foo\"" },
        { "a name near none", { "-p", "PORT", "set", "Velocity=9600" }, "parâmetro desconhecido \"Velocity\"; os" },
        { "no name", { "-p", "PORT", "set", "=5" }, "parâmetro desconhecido \"\"" },
        { "name without value", { "-p", "PORT", "set", "DeviceID" }, "DeviceID sem valor" },
        { "empty value",
          { "-p", "PORT", "set", "DeviceID=" },
          "DeviceID=: o valor deve ser um número inteiro, só com dígitos" },
        { "negative",
          { "-p", "PORT", "set", "StationAddress=-1" },
          "o valor deve ser um número inteiro, só com dígitos, por exemplo StationAddress=127 (0 a 127)" },
        { "plus sign",
          { "-p", "PORT", "set", "StationAddress=+1" },
          "o valor deve ser um número inteiro, só com dígitos" },
        { "hex",
          { "-p", "PORT", "set", "DeviceID=0x10" },
          "o valor deve ser um número inteiro, só com dígitos, por exemplo DeviceID=4194303 (0 a 4194303)" },
        { "blank", { "-p", "PORT", "set", "DeviceID= 5" }, "o valor deve ser um número inteiro, só com dígitos" },
        { "trailing blank",
          { "-p", "PORT", "set", "DeviceID=5 " },
          "o valor deve ser um número inteiro, só com dígitos" },
        { "fraction", { "-p", "PORT", "set", "DeviceID=1.5" }, "o valor deve ser um número inteiro, só com dígitos" },
        { "DeviceID above range",
          { "-p", "PORT", "set", "DeviceID=4194304" },
          "DeviceID=4194304: fora da faixa (0 a 4194303)" },
        { "StationAddress above range", { "-p", "PORT", "set", "StationAddress=128" }, "fora da faixa (0 a 127)" },
        { "MaxMaster far above range",
          { "-p", "PORT", "set", "MaxMaster=99999999999999999999999" },
          "MaxMaster=99999999999999999999999: fora da faixa" },
        { "speed not offered",
          { "-p", "PORT", "set", "Baudrate=57600" },
          "Baudrate=57600: velocidade não oferecida (9600, 19200, 38400 ou 76800)" },
        { "speed as index", { "-p", "PORT", "set", "Baudrate=2" }, "velocidade não oferecida" },
        { "name given twice",
          { "-p", "PORT", "set", "DeviceID=1", "DeviceID=2" },
          "DeviceID foi dado mais de uma vez" },
        { "one bad among good ones",
          { "-p", "PORT", "set", "DeviceID=5", "MaxMaster=128", "Baudrate=9600" },
          "MaxMaster=128: fora da faixa" },
        { "EnderecoModbus 0",
          { "-p", "PORT", "set", "EnderecoModbus=0" },
          "EnderecoModbus=0: fora da faixa (1 a 254)" },
        { "EnderecoModbus 255", { "-p", "PORT", "set", "EnderecoModbus=255" }, "fora da faixa (1 a 254)" },
        { "Modbus speed not offered", { "-p", "PORT", "set", "BaudrateModbus=115200" }, "velocidade não oferecida" },
    };
    for (const BadInput& c : cases) {
        // Parameters of both variants are checked against the same device without a single
        // exchange, so names and ranges are judged before the model is known.
        EXPECT_EQ(ExpectRefused(c, AllKinds[0]), "") << c.what;
    }
}

TEST(CliBadInput, AParameterOfTheOtherVariantIsRefusedRightAfterTheIdentification)
{
    // The values are within range, so the command line alone gives no reason to refuse them. In
    // the first case DeviceID=5 would suit the device, but it is dropped along with the parameter
    // that does not, so the device is not left half set.
    const BadInput cases[] = {
        { "-M parameter for a -B",
          { "-p", "PORT", "set", "DeviceID=5", "EnderecoModbus=5" },
          "EnderecoModbus é parâmetro do KV38T-M; o equipamento é um KV38T-B, cujos parâmetros são Baudrate, "
          "DeviceID, StationAddress, MaxMaster" },
        { "-B parameter for a -M",
          { "-p", "PORT", "set", "Baudrate=9600" },
          "Baudrate é parâmetro do KV38T-B; o equipamento é um KV38T-M, cujos parâmetros são BaudrateModbus, "
          "EnderecoModbus" },
    };
    // Each case runs on the variant that lacks its parameter. The single "I" shows that the model
    // had to be asked for, and that the command ended there without reading the block.
    EXPECT_EQ(ExpectRefused(cases[0], { "KV38T-B", 1 }), "I");
    EXPECT_EQ(ExpectRefused(cases[1], { "KV38T-M", 0 }), "I");
}
