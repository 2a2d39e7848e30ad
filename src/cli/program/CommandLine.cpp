/*
 * Turns the argument list into an Invocation in two passes. Reader walks the tokens once, looks
 * commands and options up in the tables, and notes each option given; the checks then compare what
 * was gathered with what the command accepts. The split is needed because options may come before
 * the command, when it is not yet known which ones apply. The first problem found ends the parse
 * with a UsageError.
 */
#include "cli/program/CommandLine.h"

#include "cli/invocation/UsageError.h"
#include "cli/program/CommandTable.h"
#include "messages/Alternatives.h"
#include "text/NameMatching.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

[[noreturn]] void Refuse(const std::string& problem)
{
    throw UsageError(problem, true);
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// "; você quis dizer X?" where a known word is near enough; else nothing.
std::string Suggestion(const std::optional<std::string>& nearest)
{
    return nearest ? "; você quis dizer " + *nearest + "?" : "";
}

// The command whose name, or one of whose Portuguese words, is nearest the
// word.
std::optional<std::string> NearestCommand(const std::string& word)
{
    // The two lists run in parallel: commands[i] is the command that words[i] leads to. If the
    // nearest word is "ver", its position in words holds "show" in commands.
    std::vector<std::string> words;
    std::vector<std::string_view> commands;
    for (const CommandSpec& command : CommandSpecs()) {
        words.emplace_back(command.name);
        commands.push_back(command.name);
        std::istringstream portuguese { std::string(command.portugueseWords) };
        for (std::string w; portuguese >> w;) {
            words.push_back(w);
            commands.push_back(command.name);
        }
    }
    const auto nearest = NearestName(word, words);
    if (!nearest)
        return std::nullopt;
    // The position is found by equality, so NearestName must return one of the given words
    // unchanged.
    return std::string(
        commands[static_cast<std::size_t>(std::find(words.begin(), words.end(), *nearest) - words.begin())]);
}

// Only the exact command name is accepted; the Portuguese words serve the suggestion alone, so
// "mostrar" is refused. The reference points into the static table, which lets the invocation keep
// its address.
const CommandSpec& CommandNamed(const std::string& word)
{
    for (const CommandSpec& command : CommandSpecs())
        if (command.name == word)
            return command;
    Refuse("comando desconhecido: " + Printable(word) + Suggestion(NearestCommand(word)));
}

// The long option nearest to an unknown one given as --NAME or --NAME=VALUE.
std::optional<std::string> NearestOption(const std::string& arg)
{
    if (!StartsWith(arg, "--"))
        return std::nullopt;
    std::vector<std::string> spellings;
    for (const OptionSpec& option : OptionSpecs())
        spellings.emplace_back(option.spelling);
    // The value is cut off before comparing: "--prot=X" is matched as "--prot". Without "=", find
    // gives npos and the whole argument is used.
    return NearestName(arg.substr(0, arg.find('=')), spellings);
}

// "ports, identify, ... ou restart".
std::string CommandNames()
{
    std::vector<std::string> names;
    for (const CommandSpec& command : CommandSpecs())
        names.emplace_back(command.name);
    return Alternatives(names);
}

// Not an entry of the command table, so CommandNamed would refuse it; TakeOperand handles it
// first.
constexpr std::string_view HelpWord = "help";

// An option as the user wrote it: the spelling and, for an option with a
// value, the value joined to it ("--port=X", "-pX"), if any.
struct Written {
    const OptionSpec* option = nullptr;
    std::string_view spelling;
    std::optional<std::string> joined;
};

// Gives "-pX" as the spelling "-p" with "X" joined, and "--port=" as an empty joined value, which
// differs from none: no further argument is then read for it.
Written Recognise(const std::string& arg)
{
    for (const OptionSpec& option : OptionSpecs()) {
        // An empty short spelling cannot match, since Read passes on only arguments of two
        // characters or more.
        if (arg == option.spelling || arg == option.shortSpelling)
            return { &option, arg == option.spelling ? option.spelling : option.shortSpelling, std::nullopt };
        // A flag has no joined form, so "--json=1" ends up as an unknown option.
        if (option.valueName.empty())
            continue;
        const std::string longJoined = std::string(option.spelling) + "=";
        if (StartsWith(arg, longJoined))
            return { &option, option.spelling, arg.substr(longJoined.size()) };
        // The test for an empty spelling is needed: every argument starts with the empty prefix.
        if (!option.shortSpelling.empty() && StartsWith(arg, option.shortSpelling))
            return { &option, option.shortSpelling, arg.substr(option.shortSpelling.size()) };
    }
    Refuse("opção desconhecida: " + Printable(arg) + Suggestion(NearestOption(arg)));
}

// An option given, as the command is checked against it.
struct GivenOption {
    std::string spelling;
    unsigned bit;
};

// Reads the tokens; what the command takes is checked afterwards.
class Reader {
public:
    // Keeps a reference, so the arguments must outlive the reader.
    explicit Reader(const std::vector<std::string>& args)
        : args_(args)
    {
    }

    Invocation Read()
    {
        bool optionsEnded = false;
        while (next_ < args_.size()) {
            // The position moves on before the token is handled, so that NextValue finds the
            // option's value there. In "-p X show", "-p" consumes "X" and the loop goes on at
            // "show".
            const std::string& arg = args_[next_++];
            // An empty argument and a lone "-" count as operands. After "--" everything does, even
            // a second "--".
            if (optionsEnded || arg.size() < 2 || arg[0] != '-')
                TakeOperand(arg);
            else if (arg == "--")
                optionsEnded = true;
            else
                TakeOption(Recognise(arg));
        }
        return invocation_;
    }

    const std::vector<GivenOption>& Given() const { return given_; }

private:
    void TakeOperand(const std::string& arg)
    {
        // "kv38t help COMMAND" is "kv38t COMMAND --help".
        if (invocation_.command == nullptr && !invocation_.help && arg == HelpWord)
            invocation_.help = true;
        else if (invocation_.command == nullptr)
            invocation_.command = &CommandNamed(arg);
        else
            invocation_.operands.push_back(arg);
    }

    void TakeOption(const Written& written)
    {
        const OptionSpec& option = *written.option;
        // An option has either a flag to set or a function that takes its value. A value from the
        // next argument is used as it stands, even if it begins with a dash.
        if (option.flag != nullptr)
            invocation_.*option.flag = true;
        else
            option.take(invocation_, written.joined ? *written.joined : NextValue(written.spelling), written.spelling);
        // --help and --version have no bit, so they are not recorded and no command has to list
        // them.
        if (option.bit != 0)
            given_.push_back({ std::string(written.spelling), option.bit });
    }

    std::string NextValue(std::string_view spelling)
    {
        if (next_ >= args_.size())
            Refuse("falta o valor da opção " + std::string(spelling));
        return args_[next_++];
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    Invocation invocation_;
    std::vector<GivenOption> given_;
};

bool IsPort(const GivenOption& option)
{
    return option.bit == OptionBit::Port;
}

void CheckOptions(const CommandSpec& command, const std::vector<GivenOption>& given)
{
    for (const GivenOption& option : given)
        if (!(option.bit & command.options))
            Refuse("a opção " + option.spelling + " não se aplica ao comando " + std::string(command.name));
    const auto ports = std::count_if(given.begin(), given.end(), IsPort);
    if (ports > 1 && command.ports != PortUse::Many) {
        // More than one port was counted, so a second one exists. Its own spelling is reported:
        // for "-p A --port B" that is "--port".
        const auto second = std::find_if(std::next(std::find_if(given.begin(), given.end(), IsPort)), given.end(),
                                         IsPort);
        Refuse("uma porta por execução: " + second->spelling
               + " foi dada mais de uma vez (só commission aceita várias)");
    }
}

// Two workers on one port would hold it against each other.
void CheckPortsDiffer(const std::vector<std::string>& ports)
{
    // Each port is sought only among those before it; with A, B, A the third finds the first and
    // is refused.
    for (auto port = ports.begin(); port != ports.end(); ++port)
        if (std::find(ports.begin(), port, *port) != port)
            Refuse("a porta " + Printable(*port) + " foi dada mais de uma vez");
}

void CheckOperands(const CommandSpec& command, const std::vector<std::string>& operands)
{
    const std::string name(command.name);
    switch (command.operands) {
    case Operands::Assignments:
        if (operands.empty())
            Refuse(name + " precisa de ao menos um NOME=VALOR");
        return;
    case Operands::OneFile:
        if (operands.size() != 1)
            Refuse(name + " precisa de exatamente um " + std::string(command.file));
        return;
    case Operands::FileThenAssignments:
        // The emptiness test comes first because begin() + 1 needs an element. The first operand
        // is the file and may itself contain "="; only the later ones must.
        if (operands.empty() || std::any_of(operands.begin() + 1, operands.end(), [](const std::string& o) {
                return o.find('=') == std::string::npos;
            }))
            Refuse(name + " precisa de exatamente um " + std::string(command.file)
                   + ", seguido só de NOME=VALOR a mudar no bloco");
        return;
    case Operands::None:
        if (!operands.empty())
            Refuse("o comando " + name + " não aceita o argumento \"" + operands.front() + "\"");
        return;
    }
}

}

Invocation ParseCommandLine(const std::vector<std::string>& args)
{
    Reader reader(args);
    Invocation invocation = reader.Read();
    // Help and version return before the checks, so "kv38t set --help" works without any
    // assignment.
    if (invocation.help || invocation.version)
        return invocation;
    if (invocation.command == nullptr)
        Refuse("falta o comando: " + CommandNames());
    // Runs before the comparison of ports, so a repeated port is reported as one too many unless
    // the command is PortUse::Many. All three checks need the command set, hence the test above.
    CheckOptions(*invocation.command, reader.Given());
    CheckPortsDiffer(invocation.ports);
    CheckOperands(*invocation.command, invocation.operands);
    return invocation;
}
