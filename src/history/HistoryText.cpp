/*
 * Builds the Portuguese sentences that say how a write ended and what went wrong in keeping it.
 * OutcomeDetail gathers its parts through Add into a single text; the other public functions each
 * set a path, and a cause where there is one, into a fixed sentence.
 */
#include "history/HistoryText.h"

#include "files/FilePaths.h"
#include "messages/FailureCause.h"
#include "messages/SystemErrorWords.h"
#include "messages/TransferTexts.h"

namespace {

std::string RestartText(RestartResult restart)
{
    switch (restart) {
    case RestartResult::NotAsked:
        return "sem reinício";
    case RestartResult::Confirmed:
        return "reiniciado";
    case RestartResult::Unconfirmed:
        return "o equipamento não confirmou o reinício";
    case RestartResult::PortFailed:
        return "a porta falhou durante o pedido de reinício";
    }
    // Reached only with a value that none of the cases names; Add then drops the empty text.
    return {};
}

std::string FailureText(const TransferFailure& failure)
{
    const std::string cause = FailureCause(failure);
    return std::string(StatusText(failure)) + (cause.empty() ? "" : " Causa: " + cause);
}

// The separator goes only between parts that have text: "a", "" and "b" give "a; b".
void Add(std::string& text, const std::string& part)
{
    if (!part.empty())
        text += (text.empty() ? "" : "; ") + part;
}

}

std::string OutcomeDetail(const WriteOutcome& outcome)
{
    std::string detail;
    // After any ending but a confirmed save, the outcome's restart value is left out.
    if (SaveConfirmed(outcome.ending))
        Add(detail, RestartText(outcome.restart));
    if (outcome.failure)
        Add(detail, FailureText(*outcome.failure));
    Add(detail, outcome.note);
    return detail;
}

std::string CutLineSetAsideText(const std::filesystem::path& aside)
{
    return "a última linha do índice do histórico estava cortada (um programa parou no meio dela); ela foi posta de "
           "lado em "
        + PathText(aside);
}

std::string UnsyncedText(const std::filesystem::path& file, const std::error_code& error)
{
    return "Aviso: " + PathText(file)
        + ": o arquivo foi escrito por inteiro, mas a pasta não pôde ser levada ao disco (" + SystemErrorWords(error)
        + "); se o sistema cair logo agora, o nome do arquivo pode se perder.";
}

std::string EndNotRecordedText(const std::string& folder, const std::string& why, const std::filesystem::path& kept)
{
    return "O histórico não registrou o fim desta gravação (" + folder + ": " + why
        + "); o que o equipamento tinha antes está em " + PathText(kept) + ".";
}
