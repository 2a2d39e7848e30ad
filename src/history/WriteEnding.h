#pragma once

#include "transfer/TransferFailure.h"

#include <optional>
#include <string>
#include <string_view>

// How a write of a whole block to a device ended: the one word for it of
// the history, the commissioning report, kv38t's --json and the windows'
// history record. Each file keeps it in its own words (HistoryWord,
// ReportWord), which read back as the first ending, in this order, that
// has them.
enum class WriteEnding {
    // The device confirmed the save, and the restart where one was asked.
    Saved,
    // Saved; the device did not confirm the restart and may be restarting.
    SavedRestartUnconfirmed,
    // Saved; then the read back, the restart's port or the record of the
    // write failed, or a stop came: the device may hold the block written.
    SavedThenFailed,
    // The save request went out and no good reply came back: the device may
    // hold the new block, saved, or the old one.
    MaybeSaved,
    // A step failed before the save; nothing after it was sent.
    Failed,
    // Saved, and the block read back is not the one written.
    SavedButDiffers,
    // Stopped on request before the save, or ended by an error of the
    // tool's own.
    Interrupted,
    // The device identified at the write was not the one meant; nothing was
    // written.
    Refused,
    // Begun and never ended: recorded before the device was written, or a
    // block kept with no line in the history's index (the program ended, by
    // a crash or a power cut, before the write did).
    Unfinished,
};

// Saved, the restart confirmed or not.
bool Done(WriteEnding ending);
// The device confirmed the save, whatever came after.
bool SaveConfirmed(WriteEnding ending);
// The device may hold the block written or the one before: only reading it
// tells.
bool InDoubt(WriteEnding ending);
// The device may hold the block written, as the history's index tells it.
bool MayHoldWrittenBlock(WriteEnding ending);
// Nothing was saved (a step failed before the save, a stop, a refusal): the
// write's changes are what it was to make, and the device kept its block.
bool SavedNothing(WriteEnding ending);

// The history's index: "salvo", "salvo-reinicio-nao-confirmado",
// "talvez-salvo", "falhou", "interrompido", "recusado", "sem-registro"; a
// write saved and failed after is "salvo", its detail tells the rest.
const char* HistoryWord(WriteEnding ending);
std::optional<WriteEnding> EndingOfHistoryWord(std::string_view word);
// The commissioning report: "ok", "ok-reinicio-nao-confirmado",
// "falhou-depois-de-salvar", "talvez-salvo", "em-andamento", and "falhou"
// where the device does not hold the row's values.
const char* ReportWord(WriteEnding ending);
std::optional<WriteEnding> EndingOfReportWord(std::string_view word);

// What became of the restart after a save.
enum class RestartResult { NotAsked, Confirmed, Unconfirmed, PortFailed };

// The ending of a write that failed at a step of its own.
WriteEnding EndingOfFailure(const TransferFailure& failure);
// The ending of a write saved, by what became of the restart.
WriteEnding EndingOfSaved(RestartResult restart);

struct WriteOutcome {
    WriteEnding ending = WriteEnding::Interrupted;
    RestartResult restart = RestartResult::NotAsked;
    // The step that failed, its piece and why; also a read back that failed
    // after the save.
    std::optional<TransferFailure> failure;
    // What else a person should know, in the front end's words: where a run
    // stopped, why a device was refused, what a verification found.
    std::string note;
};
