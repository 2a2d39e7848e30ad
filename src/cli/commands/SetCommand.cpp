#include "cli/commands/Commands.h"

#include "cli/device/DeviceRun.h"
#include "cli/parameters/Assignments.h"
#include "cli/program/ExitStatus.h"
#include "cli/program/RunEnded.h"

#include <stdexcept>

namespace {

// The assignments must suit the device's variant: else nothing is read or
// written, as for any other bad parameter.
DeviceRun::Check SuitsVariant(const std::vector<Assignment>& assignments)
{
    return [&assignments](const DeviceIdentity& identity) -> std::optional<DeviceRun::Refusal> {
        if (const auto mismatch = MismatchWithModel(assignments, identity.Modelo))
            return DeviceRun::Refusal { "kv38t: " + *mismatch, ExitStatus::Usage };
        return std::nullopt;
    };
}

// The block goes back only to the device it came from.
DeviceRun::Check SameDevice(const DeviceIdentity& read)
{
    return [read](const DeviceIdentity& now) -> std::optional<DeviceRun::Refusal> {
        if (now.Modelo == read.Modelo && now.VersaoConfig == read.VersaoConfig && now.Tamanho == read.Tamanho)
            return std::nullopt;
        return DeviceRun::Refusal { "O equipamento mudou entre a leitura e a gravação; nada foi gravado.",
                                    ExitStatus::Failure };
    };
}

}

int RunSet(const Invocation& invocation, CliEnvironment& env)
{
    const std::vector<Assignment> assignments = ParseAssignments(invocation.operands);
    DeviceRun run(invocation, env);
    std::vector<std::uint8_t> block = run.Read(SuitsVariant(assignments));
    const DeviceIdentity read = run.Identity();
    try {
        ApplyAssignments(assignments, block, read.VersaoConfig);
    } catch (const std::runtime_error& e) {
        run.Say(std::string("Nada foi gravado: ") + e.what() + ".");
        throw RunEnded(ExitStatus::Failure);
    }
    run.Write(block, SameDevice(read));
    if (invocation.restart)
        run.Restart();
    return ExitStatus::Ok;
}
