#pragma once

#include "VisaoProgresso.h"
#include "platform/WorkerThread.h"

#include <QString>

#include <cstdint>

class ZqProtocolo;

// What the read and write workers share: the fields of the identification,
// reporting to the progress view through the user-interface thread, the
// identification check both begin with, and the guarantee that every run
// ends in exactly one of SinalizarErro or Concluir.
class ThreadComunicacao : public WorkerThread {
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
    ThreadComunicacao(ZqProtocolo& protocolo, VisaoProgresso& visao);

    // The worker's own sequence, after which the run has ended.
    virtual void Executar() = 0;

    void AtualizarStatus(const QString& texto);
    void AtualizarPosicao(int valor);
    void AtualizarMaximo(int valor);
    void SinalizarErro();
    void Concluir();

    // Reports the failure text and ends the run in SinalizarErro.
    void Falhar(const QString& texto);
    // The text a raised error is reported with from here on: that of the
    // step in progress.
    void IniciarEtapa(const QString& textoDeFalha) { falhaDaEtapa_ = textoDeFalha; }
    // Identifies the device and checks model and layout version; on false
    // the run has already ended in SinalizarErro.
    bool VerificarEquipamento();

    ZqProtocolo& protocolo;

private:
    void Execute() final;

    VisaoProgresso& visao_;
    QString falhaDaEtapa_;
};
