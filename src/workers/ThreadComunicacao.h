#pragma once

#include "VisaoProgresso.h"
#include "platform/WorkerThread.h"
#include "transfer/TransferProgress.h"

#include <QString>

#include <cstdint>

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

protected:
    // Both are borrowed and must outlive the worker.
    ThreadComunicacao(ZqProtocolo& protocoloDaConexao, VisaoProgresso& visao);

    // The progress the worker's transfer reports to.
    TransferProgress& Progresso() { return *this; }

    void AtualizarStatus(const QString& texto);
    void AtualizarPosicao(int valor);
    void AtualizarMaximo(int valor);
    void SinalizarErro();
    void Concluir();

    ZqProtocolo& protocolo;

private:
    void Status(const std::string& text) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const std::string& cause) override;
    void Done() override;
    bool Accept(const DeviceIdentity& identity) override;

    VisaoProgresso& visao_;
};
