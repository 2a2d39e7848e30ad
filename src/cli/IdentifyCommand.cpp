/*
 * Identifies the device inside an inner scope, so the progress line is cleared before the result
 * is printed.
 */
#include "Commands.h"

#include "DeviceRun.h"
#include "ExitStatus.h"
#include "ResultOutput.h"

int RunIdentify(const Invocation& invocation, CliEnvironment& env)
{
    DeviceIdentity identity;
    {
        DeviceRun run(invocation, env);
        identity = run.Identify();
    }
    PrintIdentity(env.out, invocation.port, identity, invocation.json);
    return ExitStatus::Ok;
}
