#pragma once

#include "ThreadComunicacao.h"

#include <cstdint>
#include <vector>

// Reads the device's whole configuration block into Buffer. The caller reads
// Modelo, VersaoConfig and Buffer once the progress view closed with mrOk;
// Buffer lives as long as the worker, so destroying the worker (which waits
// for it) frees the block only after the thread that fills it has ended.
class ThreadLeitura final : public ThreadComunicacao {
public:
    // Starts at once.
    ThreadLeitura(ZqProtocolo& protocoloDaConexao, VisaoProgresso& visao);
    ~ThreadLeitura() override;

    // Exactly Tamanho bytes after a successful run; empty when the run ended
    // before reading.
    std::vector<std::uint8_t> Buffer;

private:
    void Execute() override;
};
