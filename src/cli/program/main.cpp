// kv38t: the desktop tool's work from the command line, for scripts and
// batches of devices.

#include "cli/console/CommandArguments.h"
#include "cli/console/Console.h"
#include "cli/console/ConsoleSession.h"
#include "cli/console/StopSignals.h"
#include "cli/program/Cli.h"
#include "files/ExclusiveFile.h"

#include <iostream>

int main(int argc, char** argv)
{
    FailWritesPastTheSizeLimit();
    // In this order, so that the console gets its code page back while a
    // Ctrl-C still only asks the run to stop.
    const StopSignals stopSignals;
    const ConsoleSession console;
    CliEnvironment env(std::cout, std::cerr);
    env.errIsTerminal = Console::ErrorIsTerminal();
    env.columns = Console::Columns();
    env.stopRequested = [] { return StopSignals::Requested(); };
    return RunCli(CommandArguments(argc, argv), env);
}
