/*
 * Ties a device write to its history entry. The constructor keeps the block as read, Around runs
 * the write, and Finish then records how it ended from the run's Outcome. An empty kept_ means no
 * history was asked for, and the write runs without one.
 */
#include "cli/device/WriteHistory.h"

#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/invocation/ExitStatus.h"
#include "messages/FileErrorText.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryText.h"
#include "messages/SystemErrorWords.h"

namespace {

void TellCutLine(const KeptWrite& kept, DeviceRun& run)
{
    if (const auto& aside = kept.CutLineSetAside())
        run.Say("Nota: " + CutLineSetAsideText(*aside) + ".");
}

}

WriteHistory::WriteHistory(CliEnvironment& env, DeviceRun& run, const WriteSource& source,
                           std::span<const std::uint8_t> before, bool keep)
    : env_(env)
    , run_(run)
{
    if (!keep)
        return;
    try {
        History history(HistoryFolderOf(env));
        // run.Identity() is what the last identification reported, so the device must have been
        // identified before this object is made.
        kept_.emplace(history.Keep(source, run.Identity(), before));
        if (const auto& unsynced = kept_->Unsynced())
            run.Say(UnsyncedText(kept_->File(), *unsynced));
        TellCutLine(*kept_, run);
    } catch (const FileError& e) {
        // End raises RunEnded out of the constructor, so no object exists through which Around
        // could start the write.
        run.End("O histórico não pode ser escrito em " + HistoryFolderText(env) + ": " + FileErrorText(e)
                    + ". Nada foi gravado no equipamento; para gravar sem guardar o que ele tinha, use --no-history.",
                ExitStatus::Failure);
    }
}

int WriteHistory::Around(std::span<const std::uint8_t> written, const std::function<void()>& write)
{
    try {
        write();
    } catch (...) {
        // The line is added before the exception goes on, so an interrupted or failed write is
        // recorded too; Finish's result is dropped because the exception already decides how the
        // run ends.
        Finish(written);
        throw;
    }
    return Finish(written) ? ExitStatus::Ok : ExitStatus::Failure;
}

bool WriteHistory::Finish(std::span<const std::uint8_t> written)
{
    if (!kept_)
        return true;
    try {
        kept_->Finish(written, run_.Outcome());
        TellCutLine(*kept_, run_);
        return true;
    } catch (const FileError& e) {
        // Told without ending the run: the write is already over, and Around turns the false into
        // the failure status.
        run_.Say(EndNotRecordedText(HistoryFolderText(env_), FileErrorText(e), kept_->File()));
        return false;
    }
}
