#pragma once

#include "cli/invocation/CliEnvironment.h"
#include "history/History.h"
#include "history/KeptWrite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

class DeviceRun;

// The history of one of kv38t's writes: the block as read is kept before
// the first piece goes, and the write's line is added however the write
// ends. Where the history cannot be written the run ends at once with the
// failure status, nothing written and the folder named, unless
// --no-history was given.
class WriteHistory {
public:
    // source: "kv38t set" and the port; before: the block as read from the
    // device; keep false (--no-history): nothing is kept.
    WriteHistory(CliEnvironment& env, DeviceRun& run, const WriteSource& source, std::span<const std::uint8_t> before,
                 bool keep);

    // Runs the write (the write, its verification, its restart) and adds its
    // line, also when it ends early, which it then goes on doing. Returns
    // the failure status when the line could not be added, else Ok.
    int Around(std::span<const std::uint8_t> written, const std::function<void()>& write);

private:
    // Adds the line; false, told on standard error, when it could not.
    bool Finish(std::span<const std::uint8_t> written);

    CliEnvironment& env_;
    DeviceRun& run_;
    std::optional<KeptWrite> kept_;
};
