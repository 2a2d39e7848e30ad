/*
 * Builds the texts of --help, of one command's help and of --version. The general help is a fixed
 * template whose names in braces are replaced by blocks made from the command table, the option
 * table and the parameters of both variants. A command's help is put together from its own row,
 * sharing the option lines, the paragraph wrapping and the replacement with the general help, so a
 * change in a table shows in both. Nothing is kept between calls: each call builds its text anew.
 */
#include "cli/program/HelpText.h"

#include "cli/program/CommandTable.h"
#include "config/Modelos.h"
#include "parameters/ParameterNames.h"
#include "platform/serial/SerialPort.h"
#include "text/Utf8.h"

#include <algorithm>
#include <sstream>

namespace {

// HelpText replaces the names in braces written in capitals; the braces of the "error" object are
// plain text. The blocks for {COMMANDS}, {OPTIONS} and {PARAMETERS} end in a newline of their own.
// That is why a single line break after the first two gives a blank line, and why the sentence
// after {PARAMETERS} stands on the same template line yet starts a new one in the output.
constexpr const char* Help = R"(Uso: kv38t [-p PORTA] COMANDO [ARGUMENTOS] [OPÇÕES]

Configura os parâmetros de comunicação de um equipamento KV38T 2.xx pela
linha serial RS-485, com as mesmas trocas do KV38T2xxConfig. Uma porta por
execução; as opções podem vir antes ou depois do comando.

Comandos:
{COMMANDS}
"kv38t help COMANDO" ou "kv38t COMANDO --help" mostra a ajuda de um comando.
{NAMES}

Opções:
{OPTIONS}
Parâmetros de set (NOME, valores permitidos, rótulo em show):
{PARAMETERS}  Cada NOME vale também como o seu rótulo em show ("Station Address"),
  sem diferença de maiúsculas, acentos ou espaços; "Velocidade" é a da
  variante do equipamento. Valores inteiros, só com dígitos (19200, não
  19.200). Um nome ou valor inválido recusa o comando inteiro, e nada é
  gravado.

Exemplos:
  kv38t ports --probe
  kv38t -p {PORT} identify
  kv38t -p {PORT} show --json
  kv38t -p {PORT} set DeviceID=1234 StationAddress=5 --restart
  kv38t -p {PORT} backup antes.json
  kv38t -p {PORT} restore antes.json --restart
  kv38t -p {PORT} restore modelo.json DeviceID=1235 StationAddress=6
  kv38t -p {PORT} commission quadros.csv
  kv38t -p {PORT} restart
  kv38t history --device 1234
  kv38t -p {PORT} undo --restart

O progresso e os erros vão para a saída de erro, os resultados para a saída
padrão. Ctrl-C deixa terminar a troca em curso e para antes da seguinte.
Um passo que falha mostra o seu texto e, abaixo, a causa ("Causa: CRC
inválido na resposta à leitura do endereço 256", ou o texto da porta). Com
--json, uma falha de identify ou show põe na saída padrão um só objeto,
{"error": {"step", "failure", "cause", "address"}} (man kv38t).

Um backup é recusado inteiro, antes de abrir a porta, se não for exatamente
o que o kv38t grava: bloco que não confere com a sua soma de verificação,
campo repetido ou desconhecido, "parameters" diferente do que o bloco
contém (restore grava o bloco; os parâmetros se mudam com set).

O PLANO de commission: um cabeçalho com os NOMEs de uma variante e, se
quiser, as colunas label e segment; um equipamento por linha; separado por
";" ou "," (o do cabeçalho). Ele é conferido inteiro antes de abrir a porta:
nomes, valores, células vazias, um DeviceID repetido no plano, um
StationAddress ou EnderecoModbus repetido no mesmo segment. Cada equipamento
é pedido, esperado (uma identificação por segundo), configurado, lido de
volta, reiniciado e anotado no relatório; depois o kv38t pede que seja
desconectado e espera a linha ficar em silêncio. Uma nova execução com o
mesmo relatório pula as linhas já feitas.

Códigos de saída:
  0    sucesso
  1    falha do equipamento, da porta, do arquivo de backup ou do
       histórico; em ports --probe, nenhum equipamento respondeu em porta
       alguma; em commission, alguma linha falhou
  2    erro de uso ou de entrada, ou undo recusado; nada foi gravado no
       equipamento
  3    o equipamento não confirmou o reinício (em set e restore, depois
       de salvar as configurações; em commission, todas as linhas ok, mas
       algum reinício não confirmado)
  130  interrompido
)";

std::string ParameterLines(std::string_view model)
{
    std::string lines = "  " + std::string(model) + ":\n";
    for (const Parameter* p : ParametersOf(model)) {
        std::string line = "    " + std::string(p->name);
        // resize pads a short text but also cuts a long one: after the four blanks of the indent,
        // a name has 18 bytes before it loses its end, and 17 if a blank is to follow it. The same
        // holds for the allowed values, which must end before byte 52.
        line.resize(22, ' ');
        line += AllowedText(*p);
        line.resize(52, ' ');
        lines += line + std::string(p->label) + "\n";
    }
    return lines;
}

// The name or spelling, padded to the column where the summary starts; the
// summary's further lines start there too. A head too long to leave two
// spaces before the column has the summary start on the line below.
std::string Entry(std::string head, std::size_t column, std::string_view summary)
{
    const std::string indent(column, ' ');
    // With column 33, a head of 31 bytes is padded by two blanks and the summary follows on its
    // line; one of 32 gives 34 > 33, so the summary starts below, behind the indent. The length is
    // counted in bytes, so an accented letter in a head counts as two.
    if (head.size() + 2 > column)
        head += "\n" + indent;
    else
        head.resize(column, ' ');
    for (char c : summary)
        head += c == '\n' ? "\n" + indent : std::string(1, c);
    return head + "\n";
}

std::string CommandLines()
{
    std::string lines;
    for (const CommandSpec& command : CommandSpecs()) {
        std::string head = "  " + std::string(command.name);
        if (!command.usage.empty())
            head += " " + std::string(command.usage);
        lines += Entry(head, 33, command.summary);
    }
    return lines;
}

// The lines of the options with one of the bits, and of those every
// command takes.
std::string OptionLines(unsigned bits)
{
    std::string lines;
    for (const OptionSpec& option : OptionSpecs()) {
        // An option with bit 0 passes whatever the mask. For a mask of Port | Json (1 | 2 = 3),
        // Json stays because 2 & 3 is 2, and Force is left out because 16 & 3 is 0.
        if (option.bit != 0 && (option.bit & bits) == 0)
            continue;
        std::string head = "  ";
        if (!option.shortSpelling.empty())
            head += std::string(option.shortSpelling) + ", ";
        head += option.spelling;
        if (!option.valueName.empty())
            head += " " + std::string(option.valueName);
        lines += Entry(head, 24, option.summary);
    }
    return lines;
}

// A summary written for --help's column, as a paragraph of the usual width,
// its first letter in upper case and a full stop at its end.
std::string Paragraph(std::string_view summary)
{
    constexpr std::size_t Width = 76;
    std::string words(summary);
    std::replace(words.begin(), words.end(), '\n', ' ');
    // Only a plain ASCII letter is raised. An accented first letter takes several bytes in UTF-8,
    // and changing one of them alone would spoil it, so it stays as written.
    if (!words.empty() && words.front() >= 'a' && words.front() <= 'z')
        words.front() = static_cast<char>(words.front() - 'a' + 'A');
    std::string text;
    std::size_t lineStart = 0;
    // The full stop joins the last word before the split, so it counts towards the width and can't
    // land on a line alone. A summary therefore has no full stop of its own; an empty one gives
    // just ".".
    std::istringstream split(words + ".");
    for (std::string word; split >> word;) {
        if (text.size() > lineStart && DisplayWidth(text.substr(lineStart)) + 1 + DisplayWidth(word) > Width) {
            text += "\n";
            lineStart = text.size();
        } else if (text.size() > lineStart) {
            text += " ";
        }
        text += word;
    }
    return text;
}

// The commands have one name each; the Portuguese words a technician may
// type lead to it.
std::string NamesNote()
{
    std::string words;
    // Takes the first word of each command: without a blank, find gives npos and substr takes the
    // whole text. A command without Portuguese words would leave an empty item between the commas.
    for (const CommandSpec& command : CommandSpecs())
        words += (words.empty() ? "" : ", ")
            + std::string(command.portugueseWords.substr(0, command.portugueseWords.find(' ')));
    return Paragraph("os comandos só têm os nomes acima, em inglês, como os scripts, o histórico e as mensagens os "
                     "escrevem; uma palavra em português ("
                     + words + "...) recebe como sugestão o nome do comando");
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder
// itself is not replaced again and the loop ends. The placeholder must not be empty, as an empty
// one is found at every position.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& by)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + by.size()))
        text.replace(at, placeholder.size(), by);
}

}

std::string HelpText()
{
    std::string help = Help;
    ReplaceAll(help, "{COMMANDS}", CommandLines());
    ReplaceAll(help, "{NAMES}", NamesNote());
    // With every bit set, no option is left out.
    ReplaceAll(help, "{OPTIONS}", OptionLines(~0u));
    // Comes after the commands and options are in place, so a {PORT} in their usage or summary is
    // filled in too; one in the parameter lines, inserted afterwards, would stay as it is.
    ReplaceAll(help, "{PORT}", SerialPort::DefaultPortName);
    ReplaceAll(help, "{PARAMETERS}", ParameterLines(Modelos::KV38T_B) + ParameterLines(Modelos::KV38T_M));
    return help;
}

std::string CommandHelpText(const CommandSpec& command)
{
    std::string usage = "Uso: kv38t ";
    // A command that only filters by port, or takes none, shows no -p here; where it accepts one,
    // its option lines tell of it.
    if (command.ports == PortUse::One)
        usage += "[-p PORTA] ";
    else if (command.ports == PortUse::Many)
        usage += "[-p PORTA]... ";
    usage += std::string(command.name) + (command.usage.empty() ? "" : " " + std::string(command.usage));
    // The details go in as they are, with their own line breaks, while the summary is wrapped
    // anew. They need to end in a newline for a blank line to stand before the options.
    std::string help = usage + "\n\n" + Paragraph(command.summary) + "\n\n" + std::string(command.details)
        + "\nOpções:\n" + OptionLines(command.options);
    ReplaceAll(help, "{PORT}", SerialPort::DefaultPortName);
    return help;
}

std::string VersionText()
{
    // The compiler joins the three literals, so KV38T_VERSION has to be a string literal, not a
    // number or a variable.
    return "kv38t " KV38T_VERSION "\n";
}
