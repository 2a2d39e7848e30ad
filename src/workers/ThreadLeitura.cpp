#include "ThreadLeitura.h"

#include "protocol/Protocolo.h"

#include <climits>

namespace {

const QString ErroLendo = QStringLiteral("Erro lendo configurações!");

}

ThreadLeitura::ThreadLeitura(ZqProtocolo& protocolo, VisaoProgresso& visao)
    : ThreadComunicacao(protocolo, visao)
{
    Start();
}

ThreadLeitura::~ThreadLeitura()
{
    WaitFor();
}

void ThreadLeitura::Executar()
{
    if (!VerificarEquipamento())
        return;
    IniciarEtapa(ErroLendo);
    // The progress bar counts in int.
    if (Tamanho > INT_MAX) {
        Falhar(ErroLendo);
        return;
    }
    Buffer.assign(Tamanho, 0);
    AtualizarStatus(QStringLiteral("Lendo configurações..."));
    AtualizarMaximo(static_cast<int>(Tamanho));
    AtualizarPosicao(0);
    if (!LerTudo()) {
        Falhar(ErroLendo);
        return;
    }
    Concluir();
}

bool ThreadLeitura::LerTudo()
{
    std::uint32_t lidos = 0;
    while (lidos < Tamanho) {
        std::size_t n = 0;
        // A reply without data would repeat the same request for ever.
        if (!protocolo.LerBloco(lidos, Buffer.data() + lidos, Tamanho - lidos, n) || n == 0)
            return false;
        lidos += static_cast<std::uint32_t>(n);
        AtualizarPosicao(static_cast<int>(lidos));
    }
    return true;
}
