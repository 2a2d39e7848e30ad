#pragma once

// How a transfer ended.
enum class TransferOutcome {
    // Reported as done to the progress.
    Done,
    // Reported as failed, after the failed step's status text.
    Failed,
    // The caller refused the identified device; nothing was reported.
    Refused,
    // The caller asked to stop before an exchange; nothing was reported.
    Stopped,
};
