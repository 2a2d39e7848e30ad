/*
 * Describes the command line as data: one table of commands and one of options, which the parser,
 * the help and the dispatch can read without knowing any command by name. A command's entry joins
 * its help texts, the operands, options and ports it accepts, and the function that runs it. An
 * option's entry says where its value goes in the Invocation, by a member to set or by one of the
 * Take functions, which refuse bad values while the arguments are still being read. The bits in
 * OptionBit tie the two tables together.
 */
#include "cli/program/CommandTable.h"

#include "cli/commands/Commands.h"
#include "cli/invocation/UsageError.h"
#include "config/Parameter.h"

#include <array>
#include <charconv>

namespace {

// Shared by the commands that talk to a device on a given port. ports and history list their bits
// themselves: the first takes no --port, the second no --trace.
constexpr unsigned DeviceOptions = OptionBit::Port | OptionBit::Trace;

// In these raw strings the line breaks are part of the text, and the text starts right after the
// parenthesis so that no blank line comes first. {PORT} is a placeholder that nothing in the
// tables replaces.
constexpr std::string_view PortsDetails = R"(Sem --probe, só lista as portas, como a janela as mostra. Com --probe,
envia a cada porta um pedido de identificação (só quando pedido: outros
equipamentos podem estar nessas linhas) e mostra o modelo, a versão e o
layout encontrados, ou por que nada respondeu. Termina com sucesso quando
ao menos uma porta deu uma identificação válida.

  kv38t ports --probe
)";

constexpr std::string_view IdentifyDetails = R"(Envia um pedido de identificação e mostra o que o equipamento informa.

  kv38t -p {PORT} identify --json
)";

constexpr std::string_view ShowDetails = R"(Lê o bloco de configuração inteiro e mostra os parâmetros da variante
do equipamento, com os rótulos da janela.

  kv38t -p {PORT} show
)";

// An option recommended here also needs its bit in the command's entry, or the parser refuses it.
// "Station Address=5" is quoted so that the shell passes the label and its space as one operand.
constexpr std::string_view SetDetails = R"(Lê o bloco inteiro, muda só os parâmetros dados, grava o bloco e pede
ao equipamento que o salve. Antes de gravar, guarda no histórico o bloco
que o equipamento tinha (kv38t help history) e mostra o que muda
("DeviceID 1234→1240"). NOME é o do parâmetro ou o seu rótulo em show
(velocidade=19200, "Station Address=5"). Um nome desconhecido, da outra
variante, ou um valor fora do permitido recusa o comando inteiro.
--verify lê o bloco de volta depois de salvar e compara; --restart
reinicia o equipamento no fim: os valores salvos só valem depois de um
reinício.

  kv38t -p {PORT} set DeviceID=1234 StationAddress=5 --restart
)";

constexpr std::string_view BackupDetails = R"(Guarda o bloco inteiro num arquivo JSON, com a sua soma de verificação
(CRC-32) e os parâmetros para ler. O arquivo é escrito ao lado e
renomeado, de modo que nunca fica pela metade; um arquivo existente só é
substituído com --force. Blocos de até 256 KiB.

  kv38t -p {PORT} backup antes.json
)";

// The order in the examples matters: the first operand is taken as the file and the following ones
// as changes, so modelo.json comes before DeviceID=1235.
constexpr std::string_view RestoreDetails = R"(Grava de volta o bloco de um backup (ou de um arquivo do histórico) e
pede ao equipamento que o salve; só num equipamento do mesmo modelo,
layout e tamanho. O arquivo é conferido inteiro antes de abrir a porta;
um nome de arquivo sem pasta que não está na pasta atual é procurado na
pasta do histórico. Com NOME=VALOR, grava o bloco do backup com esses
parâmetros mudados: um equipamento configurado serve de modelo para
outros. Antes de gravar, lê o que o equipamento tem, o guarda no
histórico (sem --no-history) e mostra o que muda.

  kv38t -p {PORT} restore antes.json --restart
  kv38t -p {PORT} restore modelo.json DeviceID=1235 StationAddress=6
)";

constexpr std::string_view RestartDetails = R"(Identifica o equipamento e pede que ele reinicie.

  kv38t -p {PORT} restart
)";

// The last example uses two different words for the ports instead of {PORT} twice, since the same
// port given twice is refused.
constexpr std::string_view CommissionDetails = R"(O PLANO é uma planilha salva em CSV: um cabeçalho com os NOMEs dos
parâmetros de uma variante e, se quiser, as colunas label e segment e
colunas de notas (nome começando por #, levadas ao relatório); um
equipamento por linha. O plano inteiro é conferido antes de abrir a porta.

Para cada linha, o kv38t diz qual equipamento conectar, espera por ele
(uma identificação por segundo), grava os valores da linha, lê o bloco
de volta para conferir, reinicia o equipamento e anota o resultado no
relatório (PLANO-relatorio.csv, ou --report); depois pede que ele seja
desconectado. Antes de gravar um equipamento, a sua linha fica no
relatório como em-andamento.

Um equipamento que já tem os valores de uma linha feita deste plano não
é gravado de novo: é nomeado ("já é a linha N") e deixado como está até
sair da linha. Se for outro equipamento, dê a ele outros valores antes
(kv38t -p PORTA set DeviceID=...) e conecte-o de novo.

Com -p mais de uma vez, cada porta espera e trabalha por conta própria, e
cada linha do plano vai, na ordem, ao próximo equipamento que aparecer em
qualquer porta; um só relatório (a coluna porta diz onde).

Ctrl-C termina o equipamento em curso pelas regras de set; rode o mesmo
comando para continuar: as linhas feitas são puladas.

  kv38t -p {PORT} commission quadros.csv
  kv38t -p PORTA1 -p PORTA2 commission quadros.csv
)";

// The raw string keeps the single backslashes of the Windows path. The examples give no port
// because here --port only narrows the list.
constexpr std::string_view HistoryDetails = R"(Antes de cada gravação (a janela, set, restore, commission, undo), o
bloco que o equipamento tinha fica num arquivo de backup na pasta do
histórico, e uma linha é acrescentada ao índice historico.csv ao lado,
com o que mudou e como a gravação terminou. A pasta: no Linux
~/.local/share/kv38t/historico, no Windows
%LOCALAPPDATA%\KV38T2xxConfig\historico, ou a que KV38T_HISTORY nomeia.

history lista as gravações, da mais nova para a mais velha; --device e
--port escolhem as de um equipamento ou de uma porta. Um arquivo do
histórico se grava de volta com restore. --prune remove as gravações de
mais de DIAS dias e os seus arquivos.

  kv38t history --device 1234
  kv38t history --prune 365
)";

constexpr std::string_view UndoDetails = R"(Põe de volta o bloco que a última gravação salva neste equipamento
substituiu. O equipamento é reconhecido pelo seu DeviceID (KV38T-B), ou
pelo EnderecoModbus (KV38T-M), que a gravação deixou. Antes, lê o
equipamento e recusa, sem gravar nada, se ele não tiver exatamente o que
aquela gravação deixou: nunca desfaz por cima de uma mudança posterior.
A gravação do undo também vai para o histórico.

  kv38t -p {PORT} undo --restart
)";

// Each entry gives, in order: name, Portuguese words separated by spaces, synopsis, summary,
// details, kind of operands, the word for the file in error messages, accepted options, use of
// ports, and the function to run. The synopsis is only text: an option works for a command only
// when its bit is in the mask. For example, --force is in the mask of backup alone, so "restore
// x.json --force" is refused. The order of the entries is also the order in which a missing
// command's message names them.
constexpr std::array Commands {
    CommandSpec { "ports", "portas", "[--probe] [--json]",
                  "lista as portas seriais presentes; com --probe,\npergunta a cada uma qual equipamento responde",
                  PortsDetails, Operands::None, "",
                  OptionBit::Json | OptionBit::Probe | OptionBit::LinkFolder | OptionBit::Trace, PortUse::None,
                  RunPorts },
    CommandSpec { "identify", "identificar", "[--json]", "modelo, versão, layout e tamanho do bloco", IdentifyDetails,
                  Operands::None, "", DeviceOptions | OptionBit::Json, PortUse::One, RunIdentify },
    CommandSpec { "show", "mostrar ver ler", "[--json]", "os parâmetros do equipamento", ShowDetails, Operands::None,
                  "", DeviceOptions | OptionBit::Json, PortUse::One, RunShow },
    CommandSpec { "set", "definir mudar alterar configurar gravar", "NOME=VALOR... [--restart] [--verify]",
                  "lê, altera os parâmetros dados, grava e salva", SetDetails, Operands::Assignments, "",
                  DeviceOptions | OptionBit::Restart | OptionBit::Verify | OptionBit::NoHistory, PortUse::One, RunSet },
    CommandSpec { "backup", "salvar guardar copiar", "ARQUIVO [--force]",
                  "guarda o bloco de configuração inteiro em ARQUIVO", BackupDetails, Operands::OneFile, "ARQUIVO",
                  DeviceOptions | OptionBit::Force, PortUse::One, RunBackup },
    CommandSpec { "restore", "restaurar recuperar", "ARQUIVO [NOME=VALOR...] [--restart] [--verify]",
                  "grava um backup de volta no equipamento e salva;\ncom NOME=VALOR, o bloco do backup com esses\n"
                  "parâmetros mudados (um equipamento como modelo)",
                  RestoreDetails, Operands::FileThenAssignments, "ARQUIVO",
                  DeviceOptions | OptionBit::Restart | OptionBit::Verify | OptionBit::NoHistory, PortUse::One,
                  RunRestore },
    CommandSpec { "restart", "reiniciar", "", "reinicia o equipamento", RestartDetails, Operands::None, "",
                  DeviceOptions, PortUse::One, RunRestart },
    CommandSpec { "commission", "comissionar comissionamento", "PLANO.csv [--report RELATORIO.csv] [--no-restart]",
                  "configura uma série de equipamentos, um por\nlinha do PLANO, numa porta ou em várias (-p mais\n"
                  "de uma vez), e escreve um relatório\n(PLANO-relatorio.csv)",
                  CommissionDetails, Operands::OneFile, "PLANO",
                  DeviceOptions | OptionBit::Report | OptionBit::NoRestart | OptionBit::NoHistory, PortUse::Many,
                  RunCommission },
    CommandSpec { "history", "histórico", "[--device ID] [--port PORTA] [--json] [--prune DIAS]",
                  "as gravações guardadas no histórico, da mais\nnova para a mais velha; com --prune DIAS, remove\n"
                  "as de mais de DIAS dias",
                  HistoryDetails, Operands::None, "",
                  OptionBit::Port | OptionBit::Json | OptionBit::Device | OptionBit::Prune, PortUse::Filter,
                  RunHistory },
    CommandSpec { "undo", "desfazer voltar", "[--restart] [--verify]",
                  "põe de volta o bloco que a última gravação salva\nneste equipamento substituiu", UndoDetails,
                  Operands::None, "", DeviceOptions | OptionBit::Restart | OptionBit::Verify | OptionBit::NoHistory,
                  PortUse::One, RunUndo },
};

// Adds to the list, so each -p counts; whether the command accepts several is checked once all
// arguments are read. An empty name can come from "--port=" or from an empty argument.
void TakePort(Invocation& invocation, const std::string& port, std::string_view spelling)
{
    if (port.empty())
        throw UsageError("a opção " + std::string(spelling) + " precisa do nome de uma porta", true);
    invocation.ports.push_back(port);
}

// Replaces an earlier value, so the last --report given is the one used.
void TakeReport(Invocation& invocation, const std::string& report, std::string_view spelling)
{
    if (report.empty())
        throw UsageError("a opção " + std::string(spelling) + " precisa do nome de um arquivo", true);
    invocation.report = report;
}

// The spelling goes unused but stays in the signature, which all functions in the option table
// share.
void TakeLinkFolder(Invocation& invocation, const std::string& folder, std::string_view)
{
    invocation.linkFolder = folder;
}

// A whole number of digits alone, within max.
std::uint32_t Count(const std::string& text, std::string_view spelling, std::uint32_t min, std::uint32_t max)
{
    std::uint32_t value = 0;
    // from_chars takes no leading space or sign and reports a number too large for 32 bits as an
    // error. It stops at the first character that is not a digit without failing: "12x" gives 12
    // with end at the "x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text is what refuses "12x". The limits themselves are
    // allowed, and leading zeros are too: "007" is 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError("a opção " + std::string(spelling) + " precisa de um número de " + std::to_string(min) + " a "
                             + std::to_string(max) + ", e não \"" + text + "\"",
                         true);
    return value;
}

void TakeDevice(Invocation& invocation, const std::string& id, std::string_view spelling)
{
    // The limits come from the parameter itself, so the filter accepts exactly the range that the
    // parameter declares.
    const Parameter& deviceId = IndexedParameter();
    invocation.deviceId = Count(id, spelling, deviceId.min, deviceId.max);
}

// The upper limit also keeps the conversion to int from losing anything. "--prune 0" is refused
// with the range in the message.
void TakePrune(Invocation& invocation, const std::string& days, std::string_view spelling)
{
    // Everything older than a day at least: no slip of the keyboard empties
    // the whole history.
    invocation.pruneDays = static_cast<int>(Count(days, spelling, 1, 36500));
}

// Each entry gives, in order: long spelling, short spelling, name of the value, bit, help text,
// flag, and function for the value. Exactly one of the last two is set, and it must agree with the
// name of the value: empty with a flag, given with a function. The parser decides by that name
// whether "--x=VALUE" is possible, but by the flag whether to read a value at all. A new option
// also needs its bit in the entry of some command, unless the bit is 0 as for --help and
// --version.
constexpr std::array Options {
    OptionSpec { "--port", "-p", "PORTA", OptionBit::Port, "a porta serial (padrão: {PORT}); commission aceita\nvárias",
                 nullptr, TakePort },
    OptionSpec { "--json", "", "", OptionBit::Json, "o resultado em JSON (ports, identify, show, history)",
                 &Invocation::json, nullptr },
    OptionSpec { "--probe", "", "", OptionBit::Probe, "ports: envia um pedido de identificação a cada porta",
                 &Invocation::probe, nullptr },
    OptionSpec { "--link-folder", "", "PASTA", OptionBit::LinkFolder,
                 "ports: procura ligações para pseudo-terminais em PASTA\nem vez de /dev (Linux)", nullptr,
                 TakeLinkFolder },
    OptionSpec { "--force", "", "", OptionBit::Force, "backup: substitui um ARQUIVO que já existe", &Invocation::force,
                 nullptr },
    OptionSpec { "--restart", "", "", OptionBit::Restart,
                 "set, restore, undo: reinicia o equipamento depois de\nsalvar", &Invocation::restart, nullptr },
    OptionSpec { "--verify", "", "", OptionBit::Verify,
                 "set, restore, undo: depois de salvar, lê o bloco de\nvolta e compara com o que foi gravado "
                 "(commission\nsempre lê)",
                 &Invocation::verify, nullptr },
    OptionSpec { "--report", "", "ARQUIVO", OptionBit::Report,
                 "commission: o relatório (padrão: PLANO-relatorio.csv\nao lado do plano); um relatório existente é "
                 "continuado",
                 nullptr, TakeReport },
    OptionSpec { "--no-restart", "", "", OptionBit::NoRestart, "commission: não reinicia os equipamentos",
                 &Invocation::noRestart, nullptr },
    OptionSpec { "--no-history", "", "", OptionBit::NoHistory,
                 "set, restore, commission, undo: grava sem guardar no\nhistórico o que o equipamento tinha",
                 &Invocation::noHistory, nullptr },
    OptionSpec { "--device", "", "ID", OptionBit::Device, "history: só as gravações do equipamento de DeviceID ID",
                 nullptr, TakeDevice },
    OptionSpec { "--prune", "", "DIAS", OptionBit::Prune,
                 "history: remove as gravações de mais de DIAS dias e\nos seus arquivos", nullptr, TakePrune },
    OptionSpec { "--trace", "", "", OptionBit::Trace,
                 "cada quadro trocado com o equipamento, na saída de\nerro, um por linha: segundos desde a abertura "
                 "da\nporta (em commission, desde o início), > enviado ou\n< recebido, os bytes em hexadecimal",
                 &Invocation::trace, nullptr },
    OptionSpec { "--help", "-h", "", 0, "mostra esta ajuda, ou a do comando dado", &Invocation::help, nullptr },
    OptionSpec { "--version", "-V", "", 0, "mostra a versão", &Invocation::version, nullptr },
};

}

// The span looks into a constant with static lifetime, so a pointer to an entry, such as the
// command kept in an Invocation, stays valid for the whole run.
std::span<const CommandSpec> CommandSpecs()
{
    return Commands;
}

// The parser takes the first entry that matches, so a new short spelling with a value must not be
// the beginning of another option's spelling.
std::span<const OptionSpec> OptionSpecs()
{
    return Options;
}
