#pragma once

#include "history/KeptWrite.h"
#include "transfer/TransferProgress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class ThreadComunicacao;

// What the history keeps of one press of "Gravar...": the block as read,
// before the write worker starts, and the write's line once it has ended.
// The windows show nothing of it and go on without it where it cannot be
// written; a line on standard error says why.
class GravacaoNoHistorico {
public:
    GravacaoNoHistorico(const std::string& porta, const DeviceIdentity& identidade, std::span<const std::uint8_t> lido);

    // The restart asked after the save: confirmed or not, or its port failed.
    void Reinicio(RestartResult resultado) { reinicio_ = resultado; }
    // The write's line, from the ended worker's outcome.
    void Registrar(std::span<const std::uint8_t> gravado, const ThreadComunicacao& escrita);

private:
    std::optional<KeptWrite> mantida_;
    RestartResult reinicio_ = RestartResult::NotAsked;
};
