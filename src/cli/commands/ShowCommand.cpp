/*
 * Reads the parameter block and identity from the device on the first given port, then, with the
 * run out of scope, decodes the block by that identity's model and layout and prints it.
 */
#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/output/ResultOutput.h"
#include "config/ParameterValue.h"

int RunShow(const Invocation& invocation, CliEnvironment& env)
{
    std::vector<std::uint8_t> block;
    DeviceIdentity identity;
    {
        DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
        block = run.Read();
        identity = run.Identity();
    }
    PrintParameters(env.out, invocation.ports.front(), identity,
                    DecodeParameters(identity.Modelo, identity.VersaoConfig, block), invocation.json);
    return ExitStatus::Ok;
}
