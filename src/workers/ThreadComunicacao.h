#pragma once

#include "VisaoProgresso.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"
#include "workers/WorkerThread.h"

#include <QString>

#include <cstdint>
#include <optional>

class ZqProtocolo;

// What the read and write workers share: the fields of the identification,
// and the reports of the worker's transfer, each handed to the progress
// view on the user-interface thread.
class ThreadComunicacao : public WorkerThread, private TransferProgress {
public:
    QString Modelo;
    QString Versao;
    std::uint32_t Tamanho = 0;
    std::uint8_t VersaoConfig = 0;
    QString TextoStatus;
    int Posicao = 0;
    int Maximo = 0;
    // How the transfer ended, for whoever keeps a record of it; read once
    // the worker has ended.
    bool Concluido = false;
    std::optional<TransferFailure> Falha;

protected:
    // Both are borrowed and must outlive the worker.
    ThreadComunicacao(ZqProtocolo& protocoloDaConexao, VisaoProgresso& visao);

    // The progress the worker's transfer reports to.
    TransferProgress& Progresso() { return *this; }
    // The worker's checks: it runs to the end, and keeps the identified
    // device's fields.
    TransferChecks Verificacoes();

    void AtualizarStatus(const QString& texto);
    void AtualizarPosicao(int valor);
    void AtualizarMaximo(int valor);
    void SinalizarErro();
    void Concluir();

    ZqProtocolo& protocolo;

private:
    void Step(TransferStep step) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const TransferFailure& failure) override;
    void Done() override;
    void Identified(const DeviceIdentity& identity);

    VisaoProgresso& visao_;
};
