#include "ThreadComunicacao.h"

#include "Modelos.h"
#include "protocol/Protocolo.h"

ThreadComunicacao::ThreadComunicacao(ZqProtocolo& protocolo, VisaoProgresso& visao)
    : protocolo(protocolo)
    , visao_(visao)
{
}

void ThreadComunicacao::Execute()
{
    try {
        Executar();
    } catch (...) {
        // A port that fails (an adapter unplugged) or a failed allocation
        // ends the run like a failed exchange of the step in progress, so
        // the dialog never stays without a way out.
        Falhar(falhaDaEtapa_);
    }
}

void ThreadComunicacao::AtualizarStatus(const QString& texto)
{
    TextoStatus = texto;
    Synchronize([this] { visao_.MostrarStatus(TextoStatus); });
}

void ThreadComunicacao::AtualizarPosicao(int valor)
{
    Posicao = valor;
    Synchronize([this] { visao_.MostrarPosicao(Posicao); });
}

void ThreadComunicacao::AtualizarMaximo(int valor)
{
    Maximo = valor;
    Synchronize([this] { visao_.MostrarMaximo(Maximo); });
}

void ThreadComunicacao::SinalizarErro()
{
    Synchronize([this] { visao_.SinalizarErro(); });
}

void ThreadComunicacao::Concluir()
{
    Synchronize([this] { visao_.Concluir(); });
}

void ThreadComunicacao::Falhar(const QString& texto)
{
    AtualizarStatus(texto);
    SinalizarErro();
}

bool ThreadComunicacao::VerificarEquipamento()
{
    const QString erroIdentificando = QStringLiteral("Erro identificando equipamento!");
    IniciarEtapa(erroIdentificando);
    AtualizarStatus(QStringLiteral("Identificando equipamento..."));
    if (!protocolo.Identificar(Modelo, Versao, VersaoConfig, Tamanho)) {
        Falhar(erroIdentificando);
        return false;
    }
    if (Modelo != Modelos::KV38T_B && Modelo != Modelos::KV38T_M) {
        Falhar(QStringLiteral("Equipamento desconhecido!"));
        return false;
    }
    if (VersaoConfig >= 2) {
        Falhar(QStringLiteral("Versão não suportada!"));
        return false;
    }
    return true;
}
