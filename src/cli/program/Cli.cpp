/*
 * Takes one run from its arguments to an exit status. The parsed invocation either prints help or
 * the version, or goes to the function its command names in the table, after a default port is
 * filled in where one is needed. Failures travel up as exceptions to RunCli, which turns each kind
 * into a message and a status. Results go to env.out and notices through env.Tell.
 */
#include "cli/program/Cli.h"

#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/invocation/UsageError.h"
#include "cli/program/CommandLine.h"
#include "cli/program/CommandTable.h"
#include "cli/program/HelpText.h"
#include "commission/ReportFile.h"
#include "parameters/Assignments.h"
#include "text/PrintableText.h"

namespace {

// Takes the invocation by value because the default port is written into it.
int RunCommand(Invocation invocation, CliEnvironment& env)
{
    const CommandSpec& command = *invocation.command;
    if (invocation.ports.empty() && (command.ports == PortUse::One || command.ports == PortUse::Many)) {
        invocation.ports = { env.defaultPort };
        invocation.portByDefault = true;
        env.Tell("Usando a porta padrão " + Printable(env.defaultPort) + " (nenhuma foi dada com -p PORTA).");
    }
    // The reminder further down reads ports.front(), so a command with OptionBit::Restart needs a
    // port by now. In the table each of these is PortUse::One, which the default above covers.
    const int status = command.run(invocation, env);
    // A saved configuration takes effect when the device starts again.
    if (status == ExitStatus::Ok && (command.options & OptionBit::Restart) != 0 && !invocation.restart)
        env.Tell("As configurações salvas valem depois que o equipamento reiniciar: kv38t -p "
                 + Printable(invocation.ports.front()) + " restart (ou --restart, na próxima gravação).");
    return status;
}

int Dispatch(const std::vector<std::string>& args, CliEnvironment& env)
{
    const Invocation invocation = ParseCommandLine(args);
    if (invocation.help) {
        env.out << (invocation.command ? CommandHelpText(*invocation.command) : HelpText());
        return ExitStatus::Ok;
    }
    if (invocation.version) {
        env.out << VersionText();
        return ExitStatus::Ok;
    }
    return RunCommand(invocation, env);
}

// Results that could not all be written are a failure too (a full disk
// behind a redirection).
int AfterOutput(int status, CliEnvironment& env)
{
    // Flushing here brings out a write error that buffering had held back, while the status can
    // still change. A status that already reports a failure is kept.
    if (env.out.flush())
        return status;
    env.Tell("kv38t: não foi possível escrever o resultado na saída padrão");
    return status == ExitStatus::Ok ? ExitStatus::Failure : status;
}

}

int RunCli(const std::vector<std::string>& args, CliEnvironment& env)
{
    int status = ExitStatus::Failure;
    try {
        status = Dispatch(args, env);
    } catch (const UsageError& e) {
        env.Tell(std::string("kv38t: ") + e.what());
        if (e.ShowHelpHint())
            env.Tell("Use \"kv38t --help\" para ver os comandos e as opções.");
        status = ExitStatus::Usage;
    } catch (const AssignmentRefused& e) {
        env.Tell(std::string("kv38t: ") + e.what());
        status = ExitStatus::Usage;
    } catch (const ReportRefused& e) {
        env.Tell(std::string("kv38t: ") + e.what());
        status = ExitStatus::Usage;
    } catch (const RunEnded& e) {
        // The exception carries only a status here, so nothing more is told.
        status = e.Status();
    } catch (const std::exception& e) {
        env.Tell(std::string("kv38t: ") + e.what());
        status = ExitStatus::Failure;
    }
    return AfterOutput(status, env);
}
