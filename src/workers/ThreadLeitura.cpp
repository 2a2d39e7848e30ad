/*
 * Runs one read into Buffer on the worker thread, which the destructor joins before Buffer is
 * freed.
 */
#include "ThreadLeitura.h"

#include "transfer/Transfer.h"

ThreadLeitura::ThreadLeitura(ZqProtocolo& protocoloDaConexao, VisaoProgresso& visao)
    : ThreadComunicacao(protocoloDaConexao, visao)
{
    Start();
}

ThreadLeitura::~ThreadLeitura()
{
    WaitFor();
}

void ThreadLeitura::Execute()
{
    Transfer(protocolo, Progresso(), Verificacoes()).Read(Buffer);
}
