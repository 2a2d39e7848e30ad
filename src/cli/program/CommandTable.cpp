#include "cli/program/CommandTable.h"

#include "cli/commands/Commands.h"
#include "cli/invocation/UsageError.h"

#include <array>

namespace {

constexpr unsigned DeviceOptions = OptionBit::Port | OptionBit::Trace;

constexpr std::array Commands {
    CommandSpec { "ports", "[--probe] [--json]",
                  "lista as portas seriais presentes; com --probe,\npergunta a cada uma qual equipamento responde",
                  Operands::None, "", OptionBit::Json | OptionBit::Probe | OptionBit::LinkFolder | OptionBit::Trace,
                  RunPorts },
    CommandSpec { "identify", "[--json]", "modelo, versão, layout e tamanho do bloco", Operands::None, "",
                  DeviceOptions | OptionBit::Json, RunIdentify },
    CommandSpec { "show", "[--json]", "os parâmetros do equipamento", Operands::None, "",
                  DeviceOptions | OptionBit::Json, RunShow },
    CommandSpec { "set", "NOME=VALOR... [--restart] [--verify]", "lê, altera os parâmetros dados, grava e salva",
                  Operands::Assignments, "", DeviceOptions | OptionBit::Restart | OptionBit::Verify, RunSet },
    CommandSpec { "backup", "ARQUIVO [--force]", "guarda o bloco de configuração inteiro em ARQUIVO", Operands::OneFile,
                  "ARQUIVO", DeviceOptions | OptionBit::Force, RunBackup },
    CommandSpec { "restore", "ARQUIVO [NOME=VALOR...] [--restart] [--verify]",
                  "grava um backup de volta no equipamento e salva;\ncom NOME=VALOR, o bloco do backup com esses\n"
                  "parâmetros mudados (um equipamento como modelo)",
                  Operands::FileThenAssignments, "ARQUIVO", DeviceOptions | OptionBit::Restart | OptionBit::Verify,
                  RunRestore },
    CommandSpec { "restart", "", "reinicia o equipamento", Operands::None, "", DeviceOptions, RunRestart },
    CommandSpec { "commission", "PLANO.csv [--report RELATORIO.csv] [--no-restart]",
                  "configura uma série de equipamentos, um por\nlinha do PLANO, um após o outro na mesma porta,\n"
                  "e escreve um relatório (PLANO-relatorio.csv)",
                  Operands::OneFile, "PLANO", DeviceOptions | OptionBit::Report | OptionBit::NoRestart, RunCommission },
};

void TakePort(Invocation& invocation, const std::string& port, std::string_view spelling)
{
    if (port.empty())
        throw UsageError("a opção " + std::string(spelling) + " precisa do nome de uma porta", true);
    if (!invocation.port.empty())
        throw UsageError("uma porta por execução: " + std::string(spelling) + " foi dada mais de uma vez", true);
    invocation.port = port;
}

void TakeReport(Invocation& invocation, const std::string& report, std::string_view spelling)
{
    if (report.empty())
        throw UsageError("a opção " + std::string(spelling) + " precisa do nome de um arquivo", true);
    invocation.report = report;
}

void TakeLinkFolder(Invocation& invocation, const std::string& folder, std::string_view)
{
    invocation.linkFolder = folder;
}

constexpr std::array Options {
    OptionSpec { "--port", "-p", "PORTA", OptionBit::Port, "a porta serial (padrão: {PORT})", nullptr, TakePort },
    OptionSpec { "--json", "", "", OptionBit::Json, "o resultado em JSON (ports, identify, show)", &Invocation::json,
                 nullptr },
    OptionSpec { "--probe", "", "", OptionBit::Probe, "ports: envia um pedido de identificação a cada porta",
                 &Invocation::probe, nullptr },
    OptionSpec { "--link-folder", "", "PASTA", OptionBit::LinkFolder,
                 "ports: procura ligações para pseudo-terminais em PASTA\nem vez de /dev (Linux)", nullptr,
                 TakeLinkFolder },
    OptionSpec { "--force", "", "", OptionBit::Force, "backup: substitui um ARQUIVO que já existe", &Invocation::force,
                 nullptr },
    OptionSpec { "--restart", "", "", OptionBit::Restart, "set, restore: reinicia o equipamento depois de salvar",
                 &Invocation::restart, nullptr },
    OptionSpec { "--verify", "", "", OptionBit::Verify,
                 "set, restore: depois de salvar, lê o bloco de volta e\ncompara com o que foi gravado (commission "
                 "sempre lê)",
                 &Invocation::verify, nullptr },
    OptionSpec { "--report", "", "ARQUIVO", OptionBit::Report,
                 "commission: o relatório (padrão: PLANO-relatorio.csv\nao lado do plano); um relatório existente é "
                 "continuado",
                 nullptr, TakeReport },
    OptionSpec { "--no-restart", "", "", OptionBit::NoRestart, "commission: não reinicia os equipamentos",
                 &Invocation::noRestart, nullptr },
    OptionSpec { "--trace", "", "", OptionBit::Trace,
                 "cada quadro trocado com o equipamento, na saída de\nerro, um por linha: segundos desde a abertura "
                 "da\nporta, > enviado ou < recebido, os bytes em hexadecimal",
                 &Invocation::trace, nullptr },
    OptionSpec { "--help", "-h", "", 0, "mostra esta ajuda", &Invocation::help, nullptr },
    OptionSpec { "--version", "-V", "", 0, "mostra a versão", &Invocation::version, nullptr },
};

}

std::span<const CommandSpec> CommandSpecs()
{
    return Commands;
}

std::span<const OptionSpec> OptionSpecs()
{
    return Options;
}
