#include "Protocolo.h"

#include "Cp1252.h"
#include "ProtocoloLow.h"
#include "WireFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Finds the zero that ends the text starting at inicio within the first fim
// bytes; returns fim when there is none.
std::size_t FimDoTexto(const std::uint8_t* dados, std::size_t inicio, std::size_t fim)
{
    if (inicio >= fim)
        return fim;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(dados + inicio, 0, fim - inicio));
    return zero ? static_cast<std::size_t>(zero - dados) : fim;
}

}

ZqProtocolo::ZqProtocolo(ZqProtocoloLow& link)
    : link_(link)
{
}

bool ZqProtocolo::Transacao(std::size_t comprimento, std::size_t& count)
{
    if (!link_.Enviar(buffer_.data(), comprimento))
        return false;
    if (!link_.Receber(buffer_.data(), count))
        return false;
    return count >= 2 && count == std::size_t { buffer_[1] } + 2;
}

bool ZqProtocolo::Identificar(std::string& Modelo, std::string& Versao, std::uint8_t& VersaoConfig,
                              std::uint32_t& TamanhoConfig)
{
    const std::uint8_t pedido[] = { 'I', 'C', 'F', 'G' };
    std::copy(std::begin(pedido), std::end(pedido), buffer_.begin());
    std::size_t count = 0;
    if (!Transacao(sizeof pedido, count) || buffer_[0] != WireFormat::ReplyLetter('I'))
        return false;

    const std::size_t fimModelo = FimDoTexto(buffer_.data(), 2, count);
    const std::size_t inicioVersao = fimModelo + 1;
    const std::size_t fimVersao = FimDoTexto(buffer_.data(), inicioVersao, count);
    const std::size_t posicaoVersaoConfig = fimVersao + 1;
    // The four size bytes follow the layout version and must all have arrived.
    if (fimModelo >= count || fimVersao >= count || posicaoVersaoConfig + 4 >= count)
        return false;

    Modelo = DecodificarCp1252(buffer_.data() + 2, fimModelo - 2);
    Versao = DecodificarCp1252(buffer_.data() + inicioVersao, fimVersao - inicioVersao);
    VersaoConfig = buffer_[posicaoVersaoConfig];
    TamanhoConfig = WireFormat::BigEndianAt(buffer_.data() + posicaoVersaoConfig + 1);
    return true;
}

bool ZqProtocolo::LerBloco(std::uint32_t endereco, std::uint8_t* destino, std::size_t espaco, std::size_t& n)
{
    buffer_[0] = 'R';
    buffer_[1] = 4;
    WireFormat::PutBigEndian(buffer_.data() + 2, endereco);
    std::size_t count = 0;
    if (!Transacao(6, count) || buffer_[0] != WireFormat::ReplyLetter('R') || count < 6
        || WireFormat::BigEndianAt(buffer_.data() + 2) != endereco)
        return false;
    if (count - 6 > espaco)
        return false;
    n = count - 6;
    std::copy_n(buffer_.begin() + 6, n, destino);
    return true;
}

bool ZqProtocolo::GravarBloco(std::uint32_t endereco, const std::uint8_t* origem, std::size_t n)
{
    if (n > TamanhoMaximoEscrita)
        return false;
    buffer_[0] = 'W';
    buffer_[1] = static_cast<std::uint8_t>(n + 4);
    WireFormat::PutBigEndian(buffer_.data() + 2, endereco);
    std::copy_n(origem, n, buffer_.begin() + 6);
    std::size_t count = 0;
    return Transacao(n + 6, count) && buffer_[0] == WireFormat::ReplyLetter('W');
}

bool ZqProtocolo::Salvar()
{
    return ComandoSimples('S');
}

bool ZqProtocolo::Reiniciar()
{
    return ComandoSimples('X');
}

bool ZqProtocolo::ComandoSimples(std::uint8_t letra)
{
    buffer_[0] = letra;
    buffer_[1] = 0;
    std::size_t count = 0;
    return Transacao(2, count) && buffer_[0] == WireFormat::ReplyLetter(letra);
}
