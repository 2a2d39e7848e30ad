/*
 * Keeps one history entry for one write: the constructor stores the old block, and Registrar
 * completes the entry with the written block, the worker's outcome and the restart result. A
 * FileError in either step becomes a warning, so the write goes on without the history.
 */
#include "GravacaoNoHistorico.h"

#include "WriteOutcomeOf.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryFolder.h"
#include "history/HistoryText.h"
#include "messages/SystemErrorWords.h"

#include <QtGlobal>

namespace {

constexpr const char* Programa = "KV38T2xxConfig";

void AvisarLinhaCortada(const KeptWrite& mantida)
{
    if (const auto& posta = mantida.CutLineSetAside())
        qWarning("KV38T2xxConfig: %s.", CutLineSetAsideText(*posta).c_str());
}

}

GravacaoNoHistorico::GravacaoNoHistorico(const std::string& porta, const DeviceIdentity& identidade,
                                         std::span<const std::uint8_t> lido)
{
    try {
        History historico(HistoryFolder());
        // If Keep throws, mantida_ stays empty, and Registrar then does nothing.
        mantida_.emplace(historico.Keep({ Programa, porta }, identidade, lido));
        // The entry is usable in this case: its file was written and only the folder was not
        // synced.
        if (const auto& fora = mantida_->Unsynced())
            qWarning("KV38T2xxConfig: %s foi escrito, mas a pasta não pôde ser levada ao disco (%s).",
                     PathText(mantida_->File()).c_str(), SystemErrorWords(*fora).c_str());
        AvisarLinhaCortada(*mantida_);
    } catch (const FileError& e) {
        qWarning("KV38T2xxConfig: o histórico não pode ser escrito (%s); a gravação segue sem ele.", e.what());
    }
}

void GravacaoNoHistorico::Registrar(std::span<const std::uint8_t> gravado, const ThreadComunicacao& escrita)
{
    if (!mantida_)
        return;
    try {
        // reinicio_ must be final by now, since the outcome is built from it here.
        mantida_->Finish(gravado, WriteOutcomeOf(escrita, reinicio_));
        AvisarLinhaCortada(*mantida_);
    } catch (const FileError& e) {
        qWarning("KV38T2xxConfig: o histórico não registrou o fim da gravação (%s); o bloco anterior está em %s.",
                 e.what(), PathText(mantida_->File()).c_str());
    }
}
