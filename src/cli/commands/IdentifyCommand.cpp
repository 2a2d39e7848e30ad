/*
 * Asks the device on the first given port for its identity, lets the run go out of scope, and only
 * then prints it as text or JSON.
 */
#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/output/ResultOutput.h"

int RunIdentify(const Invocation& invocation, CliEnvironment& env)
{
    DeviceIdentity identity;
    {
        DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
        identity = run.Identify();
    }
    PrintIdentity(env.out, invocation.ports.front(), identity, invocation.json);
    return ExitStatus::Ok;
}
