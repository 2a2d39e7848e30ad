// The command and option lines of --help, made from the table of commands
// and options, word for word and column for column.

#include "support/CliRun.h"

#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

TEST(CliHelp, ListsTheCommandsAndOptionsInTheirColumns)
{
    const CliResult help = RunKv38t({ "--help" });
    ASSERT_EQ(help.status, 0);
    const std::size_t from = help.out.find("Comandos:\n");
    const std::size_t to = help.out.find("Parâmetros de set");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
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
                      "                                 linha do PLANO, um após o outro na mesma porta,\n"
                      "                                 e escreve um relatório (PLANO-relatorio.csv)\n"
                      "\n"
                      "Opções:\n"
                      "  -p, --port PORTA      a porta serial (padrão: ")
        + SerialPort::DefaultPortName
        + ")\n"
          "  --json                o resultado em JSON (ports, identify, show)\n"
          "  --probe               ports: envia um pedido de identificação a cada porta\n"
          "  --link-folder PASTA   ports: procura ligações para pseudo-terminais em PASTA\n"
          "                        em vez de /dev (Linux)\n"
          "  --force               backup: substitui um ARQUIVO que já existe\n"
          "  --restart             set, restore: reinicia o equipamento depois de salvar\n"
          "  --verify              set, restore: depois de salvar, lê o bloco de volta e\n"
          "                        compara com o que foi gravado (commission sempre lê)\n"
          "  --report ARQUIVO      commission: o relatório (padrão: PLANO-relatorio.csv\n"
          "                        ao lado do plano); um relatório existente é continuado\n"
          "  --no-restart          commission: não reinicia os equipamentos\n"
          "  --trace               cada quadro trocado com o equipamento, na saída de\n"
          "                        erro, um por linha: segundos desde a abertura da\n"
          "                        porta, > enviado ou < recebido, os bytes em hexadecimal\n"
          "  -h, --help            mostra esta ajuda\n"
          "  -V, --version         mostra a versão\n"
          "\n";
    EXPECT_EQ(help.out.substr(from, to - from), expected);
}

TEST(CliHelp, AMissingCommandNamesEveryCommand)
{
    const CliResult run = RunKv38t({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "kv38t: falta o comando: ports, identify, show, set, backup, restore, restart ou commission\n"
              "Use \"kv38t --help\" para ver os comandos e as opções.\n");
}
