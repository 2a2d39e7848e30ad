#pragma once

#include "transfer/TransferFailure.h"

#include <optional>
#include <string>

// How a write of a whole block ended, as far as the device is concerned.
enum class WriteResult {
    // The device confirmed the save.
    Saved,
    // The save request went out and no good reply came back: the device may
    // hold the new block, saved, or the old one.
    MaybeSaved,
    // A step failed; nothing after it was sent.
    Failed,
    // Stopped on request, or ended by an error of the tool's own.
    Interrupted,
    // The device identified at the write was not the one read; nothing was
    // written.
    Refused,
};

// What became of the restart after a save.
enum class RestartResult { NotAsked, Confirmed, Unconfirmed, PortFailed };

struct WriteOutcome {
    WriteResult result = WriteResult::Interrupted;
    RestartResult restart = RestartResult::NotAsked;
    // The step that failed, its piece and why; also a read back that failed
    // after the save.
    std::optional<TransferFailure> failure;
    // What else a person should know, in the front end's words: where a run
    // stopped, why a device was refused, what a verification found.
    std::string note;
};
