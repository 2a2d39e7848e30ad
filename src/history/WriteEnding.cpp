/*
 * Sorts write endings into groups and turns them into the words of the history and the report, and
 * back. The groups build on one another, from Done to SaveConfirmed to MayHoldWrittenBlock, so an
 * ending added to one also reaches the wider ones. Several endings share a word, so reading a word
 * back can give a different ending than the one written.
 */
#include "history/WriteEnding.h"

#include <array>

namespace {

// The order matters: the first ending with a matching word wins. A new ending must be listed here,
// or its word may not be read back.
constexpr std::array Endings { WriteEnding::Saved,           WriteEnding::SavedRestartUnconfirmed,
                               WriteEnding::SavedThenFailed, WriteEnding::MaybeSaved,
                               WriteEnding::Failed,          WriteEnding::SavedButDiffers,
                               WriteEnding::Interrupted,     WriteEnding::Refused,
                               WriteEnding::Unfinished };

// Searches through the same function that writes the words, so reading and writing cannot drift
// apart. An unknown word gives nullopt.
std::optional<WriteEnding> EndingWithWord(std::string_view word, const char* (*wordOf)(WriteEnding))
{
    for (const WriteEnding ending : Endings)
        if (word == wordOf(ending))
            return ending;
    return std::nullopt;
}

}

bool Done(WriteEnding ending)
{
    return ending == WriteEnding::Saved || ending == WriteEnding::SavedRestartUnconfirmed;
}

bool SaveConfirmed(WriteEnding ending)
{
    return Done(ending) || ending == WriteEnding::SavedThenFailed || ending == WriteEnding::SavedButDiffers;
}

// SavedButDiffers is left out, because the block was read back and is known not to be the one
// written.
bool InDoubt(WriteEnding ending)
{
    return ending == WriteEnding::SavedThenFailed || ending == WriteEnding::MaybeSaved
        || ending == WriteEnding::Unfinished;
}

// Unfinished is left out though InDoubt includes it, so code that must count such a write has to
// add it.
bool MayHoldWrittenBlock(WriteEnding ending)
{
    return SaveConfirmed(ending) || ending == WriteEnding::MaybeSaved;
}

bool SavedNothing(WriteEnding ending)
{
    return ending == WriteEnding::Failed || ending == WriteEnding::Interrupted || ending == WriteEnding::Refused;
}

const char* HistoryWord(WriteEnding ending)
{
    switch (ending) {
    case WriteEnding::Saved:
    case WriteEnding::SavedThenFailed:
    case WriteEnding::SavedButDiffers:
        return "salvo";
    case WriteEnding::SavedRestartUnconfirmed:
        return "salvo-reinicio-nao-confirmado";
    case WriteEnding::MaybeSaved:
        return "talvez-salvo";
    case WriteEnding::Failed:
        return "falhou";
    case WriteEnding::Interrupted:
        return "interrompido";
    case WriteEnding::Refused:
        return "recusado";
    case WriteEnding::Unfinished:
        return "sem-registro";
    }
    // Reached only by a value outside the enumerators; it is treated as a write without a line.
    return "sem-registro";
}

std::optional<WriteEnding> EndingOfHistoryWord(std::string_view word)
{
    // "salvo" reads back as Saved, even if SavedThenFailed or SavedButDiffers wrote it.
    return EndingWithWord(word, HistoryWord);
}

const char* ReportWord(WriteEnding ending)
{
    switch (ending) {
    case WriteEnding::Saved:
        return "ok";
    case WriteEnding::SavedRestartUnconfirmed:
        return "ok-reinicio-nao-confirmado";
    case WriteEnding::SavedThenFailed:
        return "falhou-depois-de-salvar";
    case WriteEnding::MaybeSaved:
        return "talvez-salvo";
    case WriteEnding::Failed:
    // The save was confirmed, but the device does not hold the values meant, so the report counts
    // it as a failure while the history says "salvo".
    case WriteEnding::SavedButDiffers:
    case WriteEnding::Interrupted:
    case WriteEnding::Refused:
        return "falhou";
    case WriteEnding::Unfinished:
        return "em-andamento";
    }
    return "em-andamento";
}

std::optional<WriteEnding> EndingOfReportWord(std::string_view word)
{
    // "falhou" reads back as Failed, the first of the four endings that share it.
    return EndingWithWord(word, ReportWord);
}

WriteEnding EndingOfFailure(const TransferFailure& failure)
{
    return SaveMayHaveHappened(failure) ? WriteEnding::MaybeSaved : WriteEnding::Failed;
}

WriteEnding EndingOfSaved(RestartResult restart)
{
    switch (restart) {
    case RestartResult::NotAsked:
    case RestartResult::Confirmed:
        return WriteEnding::Saved;
    case RestartResult::Unconfirmed:
        return WriteEnding::SavedRestartUnconfirmed;
    // The save itself was confirmed, so a port failing at the restart must not turn this into
    // Failed, which would mean nothing was saved.
    case RestartResult::PortFailed:
        return WriteEnding::SavedThenFailed;
    }
    return WriteEnding::SavedThenFailed;
}
