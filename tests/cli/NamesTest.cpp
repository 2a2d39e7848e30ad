// The names a technician types: parameters by the names show prints as
// well as by the record's names, whatever their case, accents or blanks;
// the nearest known name suggested for an unknown parameter, command or
// option; a value that is no whole number told with one that is.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "commission/Plan.h"
#include "config/Configuracoes.h"
#include "parameters/Assignments.h"
#include "support/ChildProcess.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

namespace {

// "Baudrate=19200 StationAddress=6", the parameters as the record names them.
std::string Named(const std::vector<Assignment>& assignments)
{
    // The assignments keep the order ParseAssignments returns them in, and the blank goes in only
    // once there is text before it, so the expected strings need no leading or trailing blank.
    std::string text;
    for (const Assignment& a : assignments)
        text += (text.empty() ? "" : " ") + std::string(a.parameter->name) + "=" + std::to_string(a.value);
    return text;
}

// Turns the outcome into text that a test can compare: the message of AssignmentRefused, or
// "(aceito)" when nothing was thrown. An argument accepted by mistake then fails the comparison
// with a readable value. An exception of another type is not caught here and fails the test
// itself.
std::string Refusal(const std::vector<std::string>& args, std::string_view variant = {})
{
    try {
        ParseAssignments(args, variant);
    } catch (const AssignmentRefused& e) {
        return e.what();
    }
    return "(aceito)";
}

}

TEST(CliNames, TheLabelsShowPrintsNameTheParametersWhateverTheirCaseAccentsOrBlanks)
{
    // The parsed names come out in the order of the arguments. The label velocidade is the
    // ambiguous one, since both variants have a speed. Beside "Endereço=9" it becomes
    // BaudrateModbus, beside "DeviceID=5" it becomes Baudrate, although in both cases the deciding
    // argument comes after it. Alone it becomes Baudrate, unless a variant is passed in. A
    // record's name such as Baudrate stays as it is even when KV38T-M is passed.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string_view variant;
        std::string parsed;
    } cases[] = {
        { "the record's names", { "Baudrate=9600", "MaxMaster=3" }, {}, "Baudrate=9600 MaxMaster=3" },
        { "labels", { "Station Address=6", "Máx master=2" }, {}, "StationAddress=6 MaxMaster=2" },
        { "no case, accents or blanks",
          { "maxmaster=2", "STATIONADDRESS=1", "  device\tID =3" },
          {},
          "MaxMaster=2 StationAddress=1 DeviceID=3" },
        { "an accent left out", { "endereco=9" }, {}, "EnderecoModbus=9" },
        { "an accent given to the record's name", { "EndereçoModbus=9" }, {}, "EnderecoModbus=9" },
        { "the speed alone, no variant known: the first variant's", { "velocidade=19200" }, {}, "Baudrate=19200" },
        { "the speed with a KV38T-M name",
          { "Velocidade=19200", "Endereço=9" },
          {},
          "BaudrateModbus=19200 EnderecoModbus=9" },
        { "the speed with a KV38T-B name after it",
          { "VELOCIDADE=9600", "DeviceID=5" },
          {},
          "Baudrate=9600 DeviceID=5" },
        { "the speed for the device's variant", { "velocidade=76800" }, "KV38T-M", "BaudrateModbus=76800" },
        { "the device's variant does not rename a record's name", { "Baudrate=76800" }, "KV38T-M", "Baudrate=76800" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Named(ParseAssignments(c.args, c.variant)), c.parsed) << c.what;
    // Two spellings of one parameter are one parameter given twice.
    EXPECT_EQ(Refusal({ "MaxMaster=1", "Máx master=2" }), "MaxMaster foi dado mais de uma vez");
}

TEST(CliNames, AnUnknownNameGetsTheNearestKnownOneAndAValueThatIsNoWholeNumberAnExample)
{
    // The list of names ends every refusal of an unknown name, with or without a suggestion before
    // it, so it is written once here.
    const std::string names = "os parâmetros são Baudrate, DeviceID, StationAddress, MaxMaster (KV38T-B) e "
                              "BaudrateModbus, EnderecoModbus (KV38T-M), ou os rótulos que show mostra";
    // The example in a refusal depends on what was typed. In "19.200" the point is followed by
    // three digits, so the digits are joined and the example is 19200. In "1.5" and "12.34" the
    // groups do not have three digits, so nothing is joined and the example is the top of the
    // range, 127 or 4194303. The name in the example is the one typed, as in velocidade=9600. The
    // value 0x2580 equals 9600 but is still refused, because only decimal digits count.
    const struct {
        const char* what;
        std::string arg;
        std::string refusal;
    } cases[] = {
        { "a letter missing", "StationAdress=5",
          "parâmetro desconhecido \"StationAdress\"; você quis dizer StationAddress? " + names },
        { "a label mistyped", "velocidad=9600",
          "parâmetro desconhecido \"velocidad\"; você quis dizer Velocidade? " + names },
        { "a label with a letter wrong", "Station Adress=5",
          "parâmetro desconhecido \"Station Adress\"; você quis dizer StationAddress? " + names },
        { "nothing near", "Paridade=0", "parâmetro desconhecido \"Paridade\"; " + names },
        { "a thousands' point", "Baudrate=19.200",
          "Baudrate=19.200: o valor deve ser um número inteiro, só com dígitos, por exemplo Baudrate=19200 "
          "(9600, 19200, 38400 ou 76800)" },
        { "thousands' commas", "DeviceID=4,194,303",
          "DeviceID=4,194,303: o valor deve ser um número inteiro, só com dígitos, por exemplo DeviceID=4194303 "
          "(0 a 4194303)" },
        { "a fraction is no thousands' point", "StationAddress=1.5",
          "StationAddress=1.5: o valor deve ser um número inteiro, só com dígitos, por exemplo "
          "StationAddress=127 (0 a 127)" },
        { "a group of two digits", "DeviceID=12.34",
          "DeviceID=12.34: o valor deve ser um número inteiro, só com dígitos, por exemplo DeviceID=4194303 "
          "(0 a 4194303)" },
        { "hex, under a label", "velocidade=0x2580",
          "velocidade=0x2580: o valor deve ser um número inteiro, só com dígitos, por exemplo velocidade=9600 "
          "(9600, 19200, 38400 ou 76800)" },
        { "a label's value out of range", "Endereço=255", "Endereço=255: fora da faixa (1 a 254)" },
    };
    // No variant is passed, so the unknown names are compared with the names and labels of both
    // variants.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal({ c.arg }), c.refusal) << c.what;
}

TEST(CliNames, SetTakesShowsLabelsOnEveryVariantAndTheSpeedIsTheDevicesOwn)
{
    for (const DeviceKind& kind : AllKinds) {
        SCOPED_TRACE(kind.Name());
        // Chooses the address label the variant has. The speed is typed the same way for both, so
        // its meaning has to come from the device that answers.
        const bool b = kind.model == "KV38T-B";
        sim::PtyDevice device(kind.Settings());
        const CliResult set = RunKv38t({ "-p", device.PortPath(), "set", "velocidade=9600",
                                         b ? "Station Address=9" : "endereço=9", "--no-history" });
        EXPECT_EQ(set.status, 0) << set.err;
        // A second run reads the values back from the device, so this checks what the set left
        // there. DeviceID 1234 and Máx master 127 were not named in the set and have to keep the
        // simulated device's values.
        EXPECT_EQ(RunKv38t({ "-p", device.PortPath(), "show" }).out,
                  b ? "Velocidade: 9600 bps\nDeviceID: 1234\nStation Address: 9\nMáx master: 127\n"
                    : "Velocidade: 9600 bps\nEndereço: 9\n");
    }
    // A label of the other variant only is refused once the device is known,
    // before anything is written.
    sim::PtyDevice m(AllKinds[2].Settings());
    // Both labels are known names, so the arguments alone give no reason to refuse. Only the
    // identification shows that StationAddress does not belong to this device.
    const CliResult refused = RunKv38t({ "-p", m.PortPath(), "set", "velocidade=9600", "Station Address=9" });
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("StationAddress é parâmetro do KV38T-B; o equipamento é um KV38T-M"), std::string::npos)
        << refused.err;
    EXPECT_EQ(Exchanges(m.Device()), "I");
}

TEST(CliNames, RestoreTakesLabelsForTheBackupsVariant)
{
    // The source is backed up with its settings unchanged, and the two values on the restore's
    // command line then take precedence over those in the file. Neither label says which variant's
    // speed is meant: "endereco" also lacks its accent.
    TempFolder folder;
    const std::string file = (folder / "modelo.json").string();
    sim::PtyDevice source(AllKinds[3].Settings());
    // Without the file the restore below would have nothing to work on, so a failed backup ends
    // the test here.
    ASSERT_EQ(RunKv38t({ "-p", source.PortPath(), "backup", file }).status, 0);
    sim::PtyDevice target(AllKinds[3].Settings());
    const CliResult restore = RunKv38t(
        { "-p", target.PortPath(), "restore", file, "Velocidade=38400", "endereco=200", "--no-history" });
    EXPECT_EQ(restore.status, 0) << restore.err;
    Configuracao saved;
    // Decodes the block the device has saved, not the text kv38t printed, so the values are
    // checked at their destination. The 1 is the layout the block is decoded with.
    saved.Decodificar(target.Device().SavedBlock(), 1);
    EXPECT_EQ(saved.BaudrateModbus, 38400u);
    EXPECT_EQ(saved.EnderecoModbus, 200);
}

TEST(CliNames, APlansColumnsMayBeShowsLabelsAndTheSpeedIsThatOfTheOtherColumnsVariant)
{
    // In the first plan the speed column comes before the column that settles the variant, so a
    // column cannot be resolved without looking at the whole header. In the second, the "label"
    // column is no parameter and is missing from the expected list, while the others keep the
    // order of the columns and match whatever their case.
    const struct {
        const char* what;
        std::string plan;
        std::string_view model;
        std::vector<std::string> parameters;
    } cases[] = {
        { "KV38T-M labels, the speed first",
          "Velocidade;Endereço\n9600;2\n",
          "KV38T-M",
          { "BaudrateModbus", "EnderecoModbus" } },
        { "KV38T-B labels and names mixed",
          "label;velocidade;Station Address;deviceid;MÁX MASTER\nQ1;9600;2;3;4\n",
          "KV38T-B",
          { "Baudrate", "StationAddress", "DeviceID", "MaxMaster" } },
    };
    for (const auto& c : cases) {
        const Plan plan = ReadPlan(c.plan);
        EXPECT_EQ(plan.model, c.model) << c.what;
        std::vector<std::string> names;
        for (const Parameter* p : plan.parameters)
            names.emplace_back(p->name);
        EXPECT_EQ(names, c.parameters) << c.what;
        // The next check indexes the first row, so the test has to stop if there is none.
        ASSERT_EQ(plan.rows.size(), 1u) << c.what;
        // The speed is the first parameter in both plans. In the second, the text Q1 stands before
        // it in the row but does not count among the values.
        EXPECT_EQ(plan.rows[0].values.front().value, 9600u) << c.what;
    }
}

TEST(CliNames, AnUnknownCommandOrOptionGetsTheNearestAndPortugueseWordsTheirCommand)
{
    // Two kinds of match are covered. Misspellings such as shwo go by nearness, while Portuguese
    // words such as desfazer and mostrar lead to commands that share almost no letters with them.
    // An option is compared without its value, so --devise=5 suggests --device, yet the refusal
    // quotes it whole. With "-p X" the command is refused before the port X gives any error of its
    // own.
    const struct {
        std::vector<std::string> args;
        std::string refusal;
    } cases[] = {
        { { "desfazer" }, "kv38t: comando desconhecido: desfazer; você quis dizer undo?\n" },
        { { "-p", "X", "mostrar" }, "kv38t: comando desconhecido: mostrar; você quis dizer show?\n" },
        { { "Reiniciar" }, "kv38t: comando desconhecido: Reiniciar; você quis dizer restart?\n" },
        { { "historico" }, "kv38t: comando desconhecido: historico; você quis dizer history?\n" },
        { { "shwo" }, "kv38t: comando desconhecido: shwo; você quis dizer show?\n" },
        { { "help", "restaurar" }, "kv38t: comando desconhecido: restaurar; você quis dizer restore?\n" },
        { { "frobnicate" }, "kv38t: comando desconhecido: frobnicate\n" },
        { { "set", "DeviceID=1", "--restar" }, "kv38t: opção desconhecida: --restar; você quis dizer --restart?\n" },
        { { "history", "--devise=5" }, "kv38t: opção desconhecida: --devise=5; você quis dizer --device?\n" },
        { { "show", "--Json" }, "kv38t: opção desconhecida: --Json; você quis dizer --json?\n" },
        { { "show", "--bogus" }, "kv38t: opção desconhecida: --bogus\n" },
        { { "show", "-x" }, "kv38t: opção desconhecida: -x\n" },
    };
    for (const auto& c : cases) {
        const CliResult result = RunKv38t(c.args);
        EXPECT_EQ(result.status, 2) << c.args.front();
        // The whole error output is compared, so each refusal is followed by the line about --help
        // and by nothing else.
        EXPECT_EQ(result.err, c.refusal + "Use \"kv38t --help\" para ver os comandos e as opções.\n");
    }
    // The real program says the same.
    const auto ended = RunProcess(KV38T_CLI, { "desfazer" });
    EXPECT_EQ(ended.status, 2);
    // Only the beginning is compared here, since the loop above already covers the rest of the
    // output.
    EXPECT_TRUE(ended.err.starts_with("kv38t: comando desconhecido: desfazer; você quis dizer undo?\n")) << ended.err;
}
