#pragma once

#include "ThreadComunicacao.h"
#include "transfer/TransferProgress.h"

#include <QString>

#include <cstdint>
#include <span>

// Writes a block as ThreadEscrita does (in pieces of 128 bytes, then the
// save, with the same texts), to a device of the model, layout and size it
// was read from only: another one identified at the write is refused before
// anything is written, shown as a failure with the caller's text. Its
// outcome is the progress view's result.
class CheckedWrite final : public ThreadComunicacao {
public:
    // Starts at once; the block is borrowed and must outlive the worker.
    CheckedWrite(ZqProtocolo& protocoloDaConexao, std::span<const std::uint8_t> bloco, DeviceIdentity lido,
                 QString textoDaRecusa, VisaoProgresso& visao);
    ~CheckedWrite() override;

    const std::span<const std::uint8_t> Buffer;
    // The device identified at the write was of another kind than the one
    // read; nothing was written. Read once the worker has ended.
    bool Recusado = false;

private:
    void Execute() override;

    const DeviceIdentity lido_;
    const QString textoDaRecusa_;
};
