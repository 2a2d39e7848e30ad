#include "ThreadEscrita.h"

#include "protocol/Protocolo.h"

#include <algorithm>

namespace {

const QString ErroGravando = QStringLiteral("Erro gravando configurações!");
const QString ErroSalvando = QStringLiteral("Erro salvando as configurações!");

}

ThreadEscrita::ThreadEscrita(ZqProtocolo& protocolo, std::span<const std::uint8_t> bloco, VisaoProgresso& visao)
    : ThreadComunicacao(protocolo, visao)
    , Buffer(bloco)
{
    Start();
}

ThreadEscrita::~ThreadEscrita()
{
    WaitFor();
}

void ThreadEscrita::Executar()
{
    if (!VerificarEquipamento())
        return;
    IniciarEtapa(ErroGravando);
    // A device that now reports another size gets nothing: writing would
    // either leave part of its block unwritten or send bytes from beyond the
    // block that was read.
    if (Tamanho != Buffer.size()) {
        Falhar(ErroGravando);
        return;
    }
    AtualizarStatus(QStringLiteral("Gravando configurações..."));
    AtualizarMaximo(static_cast<int>(Tamanho));
    AtualizarPosicao(0);
    if (!GravarTudo()) {
        Falhar(ErroGravando);
        return;
    }
    IniciarEtapa(ErroSalvando);
    AtualizarStatus(QStringLiteral("Salvando as configurações..."));
    if (!protocolo.Salvar()) {
        Falhar(ErroSalvando);
        return;
    }
    Concluir();
}

bool ThreadEscrita::GravarTudo()
{
    std::uint32_t gravados = 0;
    while (gravados < Tamanho) {
        const std::uint32_t n = std::min<std::uint32_t>(ZqProtocolo::TamanhoMaximoEscrita, Tamanho - gravados);
        if (!protocolo.GravarBloco(gravados, Buffer.data() + gravados, n))
            return false;
        gravados += n;
        AtualizarPosicao(static_cast<int>(gravados));
    }
    return true;
}
