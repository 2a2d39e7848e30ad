/*
 * Runs one write of the borrowed block on the worker thread; the constructor starts it and the
 * destructor waits for it.
 */
#include "ThreadEscrita.h"

#include "transfer/Transfer.h"

ThreadEscrita::ThreadEscrita(ZqProtocolo& protocoloDaConexao, std::span<const std::uint8_t> bloco,
                             VisaoProgresso& visao)
    : ThreadComunicacao(protocoloDaConexao, visao)
    , Buffer(bloco)
{
    Start();
}

ThreadEscrita::~ThreadEscrita()
{
    WaitFor();
}

void ThreadEscrita::Execute()
{
    Transfer(protocolo, Progresso(), Verificacoes()).Write(Buffer);
}
