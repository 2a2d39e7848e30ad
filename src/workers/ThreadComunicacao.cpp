/*
 * Turns the reports of a running transfer into public fields and calls on the progress view. A
 * status, maximum or position is stored in its field first and then shown through Synchronize,
 * which holds the transfer until the user-interface thread has run the view's call. Identification
 * only fills fields, without a hand-over.
 */
#include "ThreadComunicacao.h"

#include "messages/TransferTexts.h"

namespace {

QString Texto(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}

ThreadComunicacao::ThreadComunicacao(ZqProtocolo& protocoloDaConexao, VisaoProgresso& visao)
    : protocolo(protocoloDaConexao)
    , visao_(visao)
{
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

TransferChecks ThreadComunicacao::Verificacoes()
{
    // The first member stays empty, and returning true raises no objection to the identified
    // device, so the transfer goes on.
    return { {}, [this](const DeviceIdentity& identity) {
                Identified(identity);
                return true;
            } };
}

void ThreadComunicacao::Step(TransferStep step)
{
    AtualizarStatus(Texto(StatusText(step)));
}

void ThreadComunicacao::Maximum(int value)
{
    AtualizarMaximo(value);
}

void ThreadComunicacao::Position(int value)
{
    AtualizarPosicao(value);
}

void ThreadComunicacao::Failed(const TransferFailure& failure)
{
    // Set before the hand-overs, so the failure is already recorded when the view is called.
    Falha = failure;
    AtualizarStatus(Texto(StatusText(failure)));
    SinalizarErro();
}

void ThreadComunicacao::Done()
{
    Concluido = true;
    Concluir();
}

void ThreadComunicacao::Identified(const DeviceIdentity& identity)
{
    Modelo = QString::fromStdString(identity.Modelo);
    Versao = QString::fromStdString(identity.Versao);
    VersaoConfig = identity.VersaoConfig;
    Tamanho = identity.Tamanho;
}
