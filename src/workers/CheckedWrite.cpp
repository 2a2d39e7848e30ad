/*
 * Writes a block on a worker thread, but only if the device still matches the identity read
 * earlier.
 */
#include "CheckedWrite.h"

#include "transfer/Transfer.h"

CheckedWrite::CheckedWrite(ZqProtocolo& protocoloDaConexao, std::span<const std::uint8_t> bloco, DeviceIdentity lido,
                           QString textoDaRecusa, VisaoProgresso& visao)
    : ThreadComunicacao(protocoloDaConexao, visao)
    , Buffer(bloco)
    , lido_(std::move(lido))
    , textoDaRecusa_(std::move(textoDaRecusa))
{
    // Started last, since Execute uses the members set above.
    Start();
}

CheckedWrite::~CheckedWrite()
{
    // Joins here, while the members Execute uses still exist.
    WaitFor();
}

void CheckedWrite::Execute()
{
    TransferChecks verificacoes = Verificacoes();
    // The earlier accept is captured before being replaced and still runs first. Versao is not
    // compared, so a difference there alone doesn't refuse.
    verificacoes.accept = [this, guardar = verificacoes.accept](const DeviceIdentity& agora) {
        guardar(agora);
        return agora.Modelo == lido_.Modelo && agora.VersaoConfig == lido_.VersaoConfig
            && agora.Tamanho == lido_.Tamanho;
    };
    if (Transfer(protocolo, Progresso(), verificacoes).Write(Buffer) != TransferOutcome::Refused)
        return;
    Recusado = true;
    AtualizarStatus(textoDaRecusa_);
    SinalizarErro();
}
