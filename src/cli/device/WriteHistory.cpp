#include "cli/device/WriteHistory.h"

#include "cli/device/DeviceRun.h"
#include "cli/device/HistoryPlace.h"
#include "cli/invocation/ExitStatus.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/FileErrorText.h"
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

WriteHistory::WriteHistory(const Invocation& invocation, CliEnvironment& env, DeviceRun& run, std::string program,
                           std::span<const std::uint8_t> before)
    : env_(env)
    , run_(run)
{
    if (invocation.noHistory)
        return;
    try {
        History history(HistoryFolderOf(env));
        kept_.emplace(history.Keep({ std::move(program), invocation.port }, run.Identity(), before));
        if (const auto& unsynced = kept_->Unsynced())
            run.Say("Aviso: " + PathText(kept_->File())
                    + ": o arquivo foi escrito por inteiro, mas a pasta não pôde "
                      "ser levada ao disco ("
                    + SystemErrorWords(*unsynced)
                    + "); se o sistema cair logo agora, o nome do arquivo pode se "
                      "perder.");
        TellCutLine(*kept_, run);
    } catch (const FileError& e) {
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
        kept_->Finish(written, run_.WriteEnding());
        TellCutLine(*kept_, run_);
        return true;
    } catch (const FileError& e) {
        run_.Say("O histórico não registrou o fim desta gravação (" + HistoryFolderText(env_) + ": " + FileErrorText(e)
                 + "); o que o equipamento tinha antes está em " + PathText(kept_->File()) + ".");
        return false;
    }
}
