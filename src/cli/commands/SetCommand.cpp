#include "cli/commands/Commands.h"

#include "cli/device/BlockVerification.h"
#include "cli/device/DeviceChecks.h"
#include "cli/device/DeviceRun.h"
#include "cli/device/WriteChanges.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "parameters/Assignments.h"

#include <stdexcept>

int RunSet(const Invocation& invocation, CliEnvironment& env)
{
    // Every name and value is checked before the port opens; a label both
    // variants have ("Velocidade") is the device's parameter once the device
    // has told its model.
    ParseAssignments(invocation.operands);
    std::vector<Assignment> assignments;
    DeviceRun run(invocation, env);
    std::vector<std::uint8_t> block = run.Read([&](const DeviceIdentity& identity) {
        assignments = ParseAssignments(invocation.operands, identity.Modelo);
        return SuitsVariant(assignments)(identity);
    });
    const std::vector<std::uint8_t> before = block;
    const DeviceIdentity read = run.Identity();
    try {
        ApplyAssignments(assignments, block, read.VersaoConfig);
    } catch (const std::runtime_error& e) {
        run.Say(std::string("Nada foi gravado: ") + e.what() + ".");
        throw RunEnded(ExitStatus::Failure);
    }
    WriteHistory history(invocation, env, run, "kv38t set", before);
    return history.Around(block, [&] {
        run.Say(WriteChangesLine("Gravando", read, before, block));
        run.Write(block, SameDevice(read));
        if (invocation.verify)
            VerifyWritten(run, block);
        if (invocation.restart)
            run.Restart();
    });
}
