#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/output/ResultOutput.h"
#include "cli/parameters/ParameterValue.h"
#include "cli/program/ExitStatus.h"

int RunShow(const Invocation& invocation, CliEnvironment& env)
{
    std::vector<std::uint8_t> block;
    DeviceIdentity identity;
    {
        DeviceRun run(invocation, env);
        block = run.Read();
        identity = run.Identity();
    }
    PrintParameters(env.out, invocation.port, identity, DecodeParameters(identity.Modelo, identity.VersaoConfig, block),
                    invocation.json);
    return ExitStatus::Ok;
}
