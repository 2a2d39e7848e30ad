// kv38t: the desktop tool's work from the command line, for scripts and
// batches of devices.

#include "Cli.h"
#include "CommandArguments.h"
#include "Console.h"
#include "ConsoleSession.h"
#include "StopSignals.h"

#include <iostream>

int main(int argc, char** argv)
{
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
