/*
 * Runs the tool's command line logic within the test: each call hands the CliRun settings to a new
 * environment over two new string streams, so no output carries over from one run to the next.
 */
#include "CliRun.h"

#include "cli/program/Cli.h"

#include <sstream>

CliResult CliRun::operator()(const std::vector<std::string>& args) const
{
    std::ostringstream out;
    std::ostringstream err;
    CliEnvironment env(out, err);
    env.errIsTerminal = terminal;
    env.columns = columns;
    env.stopRequested = stopRequested;
    env.portSearch = { ttyClassFolder, deviceFolder, linkFolder };
    env.defaultPort = defaultPort;
    CliResult result;
    result.status = RunCli(args, env);
    result.out = out.str();
    result.err = err.str();
    return result;
}

CliResult RunKv38t(const std::vector<std::string>& args)
{
    return CliRun {}(args);
}
