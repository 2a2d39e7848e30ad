/*
 * Identifies the device on the first given port, then restarts it and returns Ok.
 */
#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/invocation/ExitStatus.h"

int RunRestart(const Invocation& invocation, CliEnvironment& env)
{
    DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
    run.Identify();
    run.Restart();
    return ExitStatus::Ok;
}
