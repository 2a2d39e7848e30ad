#include "ThreadComunicacao.h"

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

void ThreadComunicacao::Status(const std::string& text)
{
    AtualizarStatus(QString::fromStdString(text));
}

void ThreadComunicacao::Maximum(int value)
{
    AtualizarMaximo(value);
}

void ThreadComunicacao::Position(int value)
{
    AtualizarPosicao(value);
}

void ThreadComunicacao::Failed(const std::string&)
{
    SinalizarErro();
}

void ThreadComunicacao::Done()
{
    Concluir();
}

bool ThreadComunicacao::Accept(const DeviceIdentity& identity)
{
    Modelo = QString::fromStdString(identity.Modelo);
    Versao = QString::fromStdString(identity.Versao);
    VersaoConfig = identity.VersaoConfig;
    Tamanho = identity.Tamanho;
    return true;
}
