/*
 * Builds the checks that a DeviceRun applies to the identity a device reports. An empty result
 * accepts the device; a Refusal carries the text to tell and the exit status.
 */
#include "cli/device/DeviceChecks.h"

#include "cli/invocation/ExitStatus.h"

DeviceRun::Check SuitsVariant(const std::vector<Assignment>& assignments)
{
    return [&assignments](const DeviceIdentity& identity) -> std::optional<DeviceRun::Refusal> {
        if (const auto mismatch = MismatchWithModel(assignments, identity.Modelo))
            return DeviceRun::Refusal { "kv38t: " + *mismatch, ExitStatus::Usage };
        return std::nullopt;
    };
}

DeviceRun::Check SameDevice(const DeviceIdentity& read)
{
    // Captures a copy, unlike SuitsVariant, so the identity passed in need not outlive the check.
    return [read](const DeviceIdentity& now) -> std::optional<DeviceRun::Refusal> {
        // Versao is not compared: a device that differs only there is accepted.
        if (now.Modelo == read.Modelo && now.VersaoConfig == read.VersaoConfig && now.Tamanho == read.Tamanho)
            return std::nullopt;
        return DeviceRun::Refusal { "O equipamento mudou entre a leitura e a gravação; nada foi gravado.",
                                    ExitStatus::Failure };
    };
}
