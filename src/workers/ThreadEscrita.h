#pragma once

#include "ThreadComunicacao.h"

#include <cstdint>
#include <span>

// Writes a configuration block back to the device in pieces of 128 bytes
// from address 0, then asks the device to save it. Its outcome is the
// progress view's result.
class ThreadEscrita final : public ThreadComunicacao {
public:
    // Starts at once; the block is borrowed and must outlive the worker.
    ThreadEscrita(ZqProtocolo& protocoloDaConexao, std::span<const std::uint8_t> bloco, VisaoProgresso& visao);
    ~ThreadEscrita() override;

    const std::span<const std::uint8_t> Buffer;

private:
    void Execute() override;
};
