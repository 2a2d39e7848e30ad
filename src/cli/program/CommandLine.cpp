#include "cli/program/CommandLine.h"

#include "cli/program/UsageError.h"

#include <array>
#include <string_view>

namespace {

struct CommandName {
    std::string_view name;
    Command command;
};

constexpr std::array Commands {
    CommandName { "ports", Command::Ports },     CommandName { "identify", Command::Identify },
    CommandName { "show", Command::Show },       CommandName { "set", Command::Set },
    CommandName { "backup", Command::Backup },   CommandName { "restore", Command::Restore },
    CommandName { "restart", Command::Restart },
};

constexpr unsigned Bit(Command command)
{
    return 1u << static_cast<unsigned>(command);
}

constexpr unsigned DeviceCommands = Bit(Command::Identify) | Bit(Command::Show) | Bit(Command::Set)
    | Bit(Command::Backup) | Bit(Command::Restore) | Bit(Command::Restart);

// A flag, as the user writes it, and the commands that take it.
struct Flag {
    std::string_view spelling;
    bool Invocation::*field;
    unsigned takenBy;
};

constexpr std::array Flags {
    Flag { "--json", &Invocation::json, Bit(Command::Ports) | Bit(Command::Identify) | Bit(Command::Show) },
    Flag { "--probe", &Invocation::probe, Bit(Command::Ports) },
    Flag { "--force", &Invocation::force, Bit(Command::Backup) },
    Flag { "--restart", &Invocation::restart, Bit(Command::Set) | Bit(Command::Restore) },
    Flag { "--trace", &Invocation::trace, DeviceCommands | Bit(Command::Ports) },
};

[[noreturn]] void Refuse(const std::string& problem)
{
    throw UsageError(problem, true);
}

std::string NameOf(Command command)
{
    for (const auto& c : Commands)
        if (c.command == command)
            return std::string(c.name);
    return {};
}

Command CommandNamed(const std::string& word)
{
    for (const auto& c : Commands)
        if (c.name == word)
            return c.command;
    Refuse("comando desconhecido: " + word);
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// "-p PORT", "-pPORT", "--port PORT", "--port=PORT".
bool IsPortOption(const std::string& arg)
{
    return arg == "--port" || StartsWith(arg, "--port=") || StartsWith(arg, "-p");
}

bool IsLinkFolderOption(const std::string& arg)
{
    return arg == "--link-folder" || StartsWith(arg, "--link-folder=");
}

// An option given, as the command is checked against it.
struct GivenOption {
    std::string spelling;
    unsigned takenBy;
};

// Reads the tokens; what the command takes is checked afterwards.
class Reader {
public:
    explicit Reader(const std::vector<std::string>& args)
        : args_(args)
    {
    }

    Invocation Read()
    {
        bool optionsEnded = false;
        while (next_ < args_.size()) {
            const std::string& arg = args_[next_++];
            if (optionsEnded || arg.size() < 2 || arg[0] != '-')
                TakeOperand(arg);
            else if (arg == "--")
                optionsEnded = true;
            else
                TakeOption(arg);
        }
        return invocation_;
    }

    const std::vector<GivenOption>& Given() const { return given_; }

private:
    void TakeOperand(const std::string& arg)
    {
        if (invocation_.command == Command::None)
            invocation_.command = CommandNamed(arg);
        else
            invocation_.operands.push_back(arg);
    }

    void TakeOption(const std::string& arg)
    {
        if (arg == "-h" || arg == "--help")
            invocation_.help = true;
        else if (arg == "-V" || arg == "--version")
            invocation_.version = true;
        else if (IsPortOption(arg))
            TakePort(arg);
        else if (IsLinkFolderOption(arg))
            TakeLinkFolder(arg);
        else
            TakeFlag(arg);
    }

    void TakePort(const std::string& arg)
    {
        const std::string spelling = StartsWith(arg, "--") ? "--port" : "-p";
        const std::string port = Value(arg, spelling);
        if (port.empty())
            Refuse("a opção " + spelling + " precisa do nome de uma porta");
        if (!invocation_.port.empty())
            Refuse("uma porta por execução: " + spelling + " foi dada mais de uma vez");
        invocation_.port = port;
        given_.push_back({ spelling, DeviceCommands });
    }

    void TakeLinkFolder(const std::string& arg)
    {
        invocation_.linkFolder = Value(arg, "--link-folder");
        given_.push_back({ "--link-folder", Bit(Command::Ports) });
    }

    void TakeFlag(const std::string& arg)
    {
        for (const Flag& flag : Flags) {
            if (arg == flag.spelling) {
                invocation_.*flag.field = true;
                given_.push_back({ arg, flag.takenBy });
                return;
            }
        }
        Refuse("opção desconhecida: " + arg);
    }

    // The value of an option: joined ("--port=X", "-pX") or the next argument.
    std::string Value(const std::string& arg, const std::string& spelling)
    {
        if (arg.size() > spelling.size()) {
            const bool joinedByEquals = StartsWith(spelling, "--");
            return arg.substr(spelling.size() + (joinedByEquals ? 1 : 0));
        }
        if (next_ >= args_.size())
            Refuse("falta o valor da opção " + spelling);
        return args_[next_++];
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    Invocation invocation_;
    std::vector<GivenOption> given_;
};

void CheckOptions(const Invocation& invocation, const std::vector<GivenOption>& given)
{
    for (const GivenOption& option : given)
        if (!(option.takenBy & Bit(invocation.command)))
            Refuse("a opção " + option.spelling + " não se aplica ao comando " + NameOf(invocation.command));
}

void CheckOperands(const Invocation& invocation)
{
    const std::string name = NameOf(invocation.command);
    const std::size_t count = invocation.operands.size();
    switch (invocation.command) {
    case Command::Set:
        if (count == 0)
            Refuse("set precisa de ao menos um NOME=VALOR");
        return;
    case Command::Backup:
    case Command::Restore:
        if (count != 1)
            Refuse(name + " precisa de exatamente um ARQUIVO");
        return;
    default:
        if (count != 0)
            Refuse("o comando " + name + " não aceita o argumento \"" + invocation.operands.front() + "\"");
        return;
    }
}

}

Invocation ParseCommandLine(const std::vector<std::string>& args)
{
    Reader reader(args);
    const Invocation invocation = reader.Read();
    if (invocation.help || invocation.version)
        return invocation;
    if (invocation.command == Command::None)
        Refuse("falta o comando: ports, identify, show, set, backup, restore ou restart");
    CheckOptions(invocation, reader.Given());
    CheckOperands(invocation);
    return invocation;
}
