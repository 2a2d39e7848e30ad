/*
 * Requests the restart only after the device has been identified.
 */
#include "Commands.h"

#include "DeviceRun.h"
#include "ExitStatus.h"

int RunRestart(const Invocation& invocation, CliEnvironment& env)
{
    DeviceRun run(invocation, env);
    run.Identify();
    run.Restart();
    return ExitStatus::Ok;
}
