#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/device/WriteChanges.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "parameters/Assignments.h"

#include <stdexcept>

namespace {

// The assignments must suit the device's variant: else nothing is read or
// written, as for any other bad parameter.
std::optional<DeviceRun::Refusal> Mismatch(const std::vector<Assignment>& assignments, const DeviceIdentity& identity)
{
    if (const auto mismatch = MismatchWithModel(assignments, identity.Modelo))
        return DeviceRun::Refusal { "kv38t: " + *mismatch, true };
    return std::nullopt;
}

}

int RunSet(const Invocation& invocation, CliEnvironment& env)
{
    // Every name and value is checked before the port opens; a label both
    // variants have ("Velocidade") is the device's parameter once the device
    // has told its model.
    ParseAssignments(invocation.operands);
    std::vector<Assignment> assignments;
    DeviceRun run(invocation.ports.front(), RunOptions(invocation), env);
    std::vector<std::uint8_t> block = run.Read([&](const DeviceIdentity& identity) {
        assignments = ParseAssignments(invocation.operands, identity.Modelo);
        return Mismatch(assignments, identity);
    });
    const std::vector<std::uint8_t> before = block;
    const DeviceIdentity read = run.Identity();
    try {
        ApplyAssignments(assignments, block, read.VersaoConfig);
    } catch (const std::runtime_error& e) {
        run.Say(std::string("Nada foi gravado: ") + e.what() + ".");
        throw RunEnded(ExitStatus::Failure);
    }
    WriteHistory history(env, run, { "kv38t set", invocation.ports.front() }, before, !invocation.noHistory);
    return history.Around(block, [&] {
        run.Say(WriteChangesLine("Gravando", read, before, block));
        run.Write(block, DeviceWork::SameDevice(read));
        if (invocation.verify)
            run.Verify(block);
        if (invocation.restart)
            run.Restart();
    });
}
