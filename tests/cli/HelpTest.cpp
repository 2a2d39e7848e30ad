// The command and option lines of --help, made from the table of commands
// and options, word for word and column for column.

#include "support/CliRun.h"

#include "cli/program/CommandTable.h"
#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// The text from "Comandos:" up to the heading of set's parameters is compared in one piece, so a
// changed word, column or line break in the table fails here. What comes before and after that
// slice is not looked at.
TEST(CliHelp, ListsTheCommandsAndOptionsInTheirColumns)
{
    const CliResult help = RunKv38t({ "--help" });
    ASSERT_EQ(help.status, 0);
    const std::size_t from = help.out.find("Comandos:\n");
    const std::size_t to = help.out.find("Parâmetros de set");
    // Both marks must be found before the slice is cut: substr throws when it starts at npos,
    // which would hide the plain reason for the failure.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The adjacent literals join into one text. The first is made a std::string so that the
    // default port, which is taken from SerialPort and not written out here, can be joined on with
    // +. The line still breaks after "commission aceita", however long that port's name is.
    const std::string expected
        = std::string("Comandos:\n"
                      "  ports [--probe] [--json]       lista as portas seriais presentes; com --probe,\n"
                      "                                 pergunta a cada uma qual equipamento responde\n"
                      "  identify [--json]              modelo, versão, layout e tamanho do bloco\n"
                      "  show [--json]                  os parâmetros do equipamento\n"
                      "  set NOME=VALOR... [--restart] [--verify]\n"
                      "                                 lê, altera os parâmetros dados, grava e salva\n"
                      "  backup ARQUIVO [--force]       guarda o bloco de configuração inteiro em ARQUIVO\n"
                      "  restore ARQUIVO [NOME=VALOR...] [--restart] [--verify]\n"
                      "                                 grava um backup de volta no equipamento e salva;\n"
                      "                                 com NOME=VALOR, o bloco do backup com esses\n"
                      "                                 parâmetros mudados (um equipamento como modelo)\n"
                      "  restart                        reinicia o equipamento\n"
                      "  commission PLANO.csv [--report RELATORIO.csv] [--no-restart]\n"
                      "                                 configura uma série de equipamentos, um por\n"
                      "                                 linha do PLANO, numa porta ou em várias (-p mais\n"
                      "                                 de uma vez), e escreve um relatório\n"
                      "                                 (PLANO-relatorio.csv)\n"
                      "  history [--device ID] [--port PORTA] [--json] [--prune DIAS]\n"
                      "                                 as gravações guardadas no histórico, da mais\n"
                      "                                 nova para a mais velha; com --prune DIAS, remove\n"
                      "                                 as de mais de DIAS dias\n"
                      "  undo [--restart] [--verify]    põe de volta o bloco que a última gravação salva\n"
                      "                                 neste equipamento substituiu\n"
                      "\n"
                      "\"kv38t help COMANDO\" ou \"kv38t COMANDO --help\" mostra a ajuda de um comando.\n"
                      "Os comandos só têm os nomes acima, em inglês, como os scripts, o histórico e\n"
                      "as mensagens os escrevem; uma palavra em português (portas, identificar,\n"
                      "mostrar, definir, salvar, restaurar, reiniciar, comissionar, histórico,\n"
                      "desfazer...) recebe como sugestão o nome do comando.\n"
                      "\n"
                      "Opções:\n"
                      "  -p, --port PORTA      a porta serial (padrão: ")
        + SerialPort::DefaultPortName
        + "); commission aceita\n"
          "                        várias\n"
          "  --json                o resultado em JSON (ports, identify, show, history)\n"
          "  --probe               ports: envia um pedido de identificação a cada porta\n"
          "  --link-folder PASTA   ports: procura ligações para pseudo-terminais em PASTA\n"
          "                        em vez de /dev (Linux)\n"
          "  --force               backup: substitui um ARQUIVO que já existe\n"
          "  --restart             set, restore, undo: reinicia o equipamento depois de\n"
          "                        salvar\n"
          "  --verify              set, restore, undo: depois de salvar, lê o bloco de\n"
          "                        volta e compara com o que foi gravado (commission\n"
          "                        sempre lê)\n"
          "  --report ARQUIVO      commission: o relatório (padrão: PLANO-relatorio.csv\n"
          "                        ao lado do plano); um relatório existente é continuado\n"
          "  --no-restart          commission: não reinicia os equipamentos\n"
          "  --no-history          set, restore, commission, undo: grava sem guardar no\n"
          "                        histórico o que o equipamento tinha\n"
          "  --device ID           history: só as gravações do equipamento de DeviceID ID\n"
          "  --prune DIAS          history: remove as gravações de mais de DIAS dias e\n"
          "                        os seus arquivos\n"
          "  --trace               cada quadro trocado com o equipamento, na saída de\n"
          "                        erro, um por linha: segundos desde a abertura da\n"
          "                        porta (em commission, desde o início), > enviado ou\n"
          "                        < recebido, os bytes em hexadecimal\n"
          "  -h, --help            mostra esta ajuda, ou a do comando dado\n"
          "  -V, --version         mostra a versão\n"
          "\n";
    // substr takes a length, not an end, hence the difference of the two positions.
    EXPECT_EQ(help.out.substr(from, to - from), expected);
}

// No arguments at all is a usage error: status 2 and the message on stderr. The whole message is
// compared, so a new command has to be added to this sentence too, in the order in which --help
// lists them.
TEST(CliHelp, AMissingCommandNamesEveryCommand)
{
    const CliResult run = RunKv38t({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(
        run.err,
        "kv38t: falta o comando: ports, identify, show, set, backup, restore, restart, commission, history ou undo\n"
        "Use \"kv38t --help\" para ver os comandos e as opções.\n");
}

// A command's own help: its usage, what it does and only the options it
// takes; "help COMMAND" and "COMMAND --help" are the same.
TEST(CliHelp, EachCommandHasItsOwnHelp)
{
    // The names are written out here and not taken from CommandSpecs(), so a new command is
    // checked only once it is added to this list.
    for (const char* command :
         { "ports", "identify", "show", "set", "backup", "restore", "restart", "commission", "history", "undo" }) {
        const CliResult asked = RunKv38t({ "help", command });
        const CliResult flagged = RunKv38t({ command, "--help" });
        EXPECT_EQ(asked.status, 0) << command;
        EXPECT_EQ(asked.out, flagged.out) << command;
        // The space before the name matters for "restart": without it the option "--restart" would
        // be enough to satisfy the search.
        EXPECT_NE(asked.out.find(std::string(" ") + command), std::string::npos) << command;
        // "Comandos:" heads the list in the general help, so its absence shows that the command's
        // own page was printed and not the general one.
        EXPECT_EQ(asked.out.find("Comandos:"), std::string::npos) << command;
        EXPECT_NE(asked.out.find("  -h, --help"), std::string::npos) << command;
    }
    const CliResult commission = RunKv38t({ "help", "commission" });
    // commission takes several ports, which the usage shows by the dots after [-p PORTA].
    EXPECT_TRUE(commission.out.starts_with("Uso: kv38t [-p PORTA]... commission PLANO.csv")) << commission.out;
    EXPECT_NE(commission.out.find("--no-restart"), std::string::npos);
    // --probe belongs to ports. Finding --no-restart but not --probe shows that the options are
    // chosen by command and not merely copied from the full list.
    EXPECT_EQ(commission.out.find("--probe"), std::string::npos);
    const CliResult history = RunKv38t({ "history", "--help" });
    // The usage goes straight from the program's name to the command, with no -p part before it as
    // commission has: history's options follow its name.
    EXPECT_TRUE(history.out.starts_with("Uso: kv38t history [--device ID]")) << history.out;

    const CliResult unknown = RunKv38t({ "help", "nada" });
    // An unknown name after help ends like a missing command, with status 2 and a message on
    // stderr, and not by falling back to the general help.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("comando desconhecido: nada"), std::string::npos) << unknown.err;
}

// The manual is written by hand beside the table that --help is made from:
// every command and option the table has, the manual names.
TEST(CliHelp, TheManualNamesEveryCommandAndOptionOfTheTable)
{
    // The manual's path is set when the test is built. A file that does not open gives an empty
    // text, which the assertion below tells apart from a manual that lacks names.
    std::ifstream file(KV38T_MANUAL);
    // The parentheses around the first iterator keep the line from being read as the declaration
    // of a function.
    const std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(manual.empty());
    // The bold marks on both sides make the match exact: a name that merely occurs in a sentence,
    // or inside a longer bold word, does not count.
    for (const CommandSpec& command : CommandSpecs())
        EXPECT_NE(manual.find("**" + std::string(command.name) + "**"), std::string::npos) << command.name;
    // The search text is the bold mark, one backslash and the spelling with its own dashes, so
    // --json is looked for as **\--json**.
    for (const OptionSpec& option : OptionSpecs()) {
        // Markdown's "\--" keeps the two dashes.
        EXPECT_NE(manual.find("**\\" + std::string(option.spelling) + "**"), std::string::npos) << option.spelling;
        // Options without a short form are passed over; they would otherwise be looked for as four
        // asterisks. A short form such as -p has a single dash and stands in the manual without a
        // backslash.
        if (!option.shortSpelling.empty()) {
            EXPECT_NE(manual.find("**" + std::string(option.shortSpelling) + "**"), std::string::npos)
                << option.shortSpelling;
        }
    }
}
