/*
 * Builds each command's request in one buffer, exchanges it through the link and checks the reply
 * that overwrites it. An operation starts with Begin, which clears the old failure, then runs
 * Transacao for the checks common to all replies, and last checks its own letter and fields.
 * Failed checks end in Fail, which keeps the reason with the bytes received, so Begin must come
 * first.
 */
#include "Protocolo.h"

#include "ProtocoloLow.h"
#include "WireFormat.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Finds the zero that ends the text starting at inicio within the first fim
// bytes; returns fim when there is none.
std::size_t FimDoTexto(const std::uint8_t* dados, std::size_t inicio, std::size_t fim)
{
    // A first text without its zero puts the second one's start past the end; fim - inicio would
    // then wrap to a huge length.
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
    // Cleared first, so that a failed send does not report the request's bytes as a reply.
    recebidos_ = 0;
    if (!link_.Enviar(buffer_.data(), comprimento))
        return Fail(ExchangeFault::NoReply);
    const bool crcOk = link_.Receber(buffer_.data(), count);
    // Taken whether or not the CRC checks, since it tells silence from a damaged reply.
    recebidos_ = link_.LastReceived();
    if (!crcOk)
        return Fail(recebidos_ == 0 ? ExchangeFault::NoReply : ExchangeFault::BadCrc);
    // The length byte counts neither the letter nor itself: a value of 4 means 6 bytes before the
    // CRC. Below 2 bytes, buffer_[1] would not be the reply's length byte.
    if (count < 2 || count != std::size_t { buffer_[1] } + 2)
        return Fail(ExchangeFault::BadLength);
    return true;
}

bool ZqProtocolo::Identificar(std::string& Modelo, std::string& Versao, std::uint8_t& VersaoConfig,
                              std::uint32_t& TamanhoConfig)
{
    Begin('I');
    const std::uint8_t pedido[] = { 'I', 'C', 'F', 'G' };
    std::copy(std::begin(pedido), std::end(pedido), buffer_.begin());
    std::size_t count = 0;
    // Transacao has already recorded the reason, so a second Fail here would only overwrite it.
    if (!Transacao(sizeof pedido, count))
        return false;
    if (buffer_[0] != WireFormat::ReplyLetter('I'))
        return Fail(ExchangeFault::WrongLetter);

    // For the texts "AB" and "1" the zeros stand at 4 and 6, the layout version at 7 and the size
    // at 8 to 11, so count must be at least 12.
    const std::size_t fimModelo = FimDoTexto(buffer_.data(), 2, count);
    const std::size_t inicioVersao = fimModelo + 1;
    const std::size_t fimVersao = FimDoTexto(buffer_.data(), inicioVersao, count);
    const std::size_t posicaoVersaoConfig = fimVersao + 1;
    // The four size bytes follow the layout version and must all have arrived.
    if (fimModelo >= count || fimVersao >= count || posicaoVersaoConfig + 4 >= count)
        return Fail(ExchangeFault::BadLength);

    // Written only after all checks: a failed call leaves the caller's variables as they were.
    Modelo = DecodificarCp1252(buffer_.data() + 2, fimModelo - 2);
    Versao = DecodificarCp1252(buffer_.data() + inicioVersao, fimVersao - inicioVersao);
    VersaoConfig = buffer_[posicaoVersaoConfig];
    TamanhoConfig = WireFormat::BigEndianAt(buffer_.data() + posicaoVersaoConfig + 1);
    return true;
}

bool ZqProtocolo::LerBloco(std::uint32_t endereco, std::uint8_t* destino, std::size_t espaco, std::size_t& n)
{
    Begin('R', endereco);
    buffer_[0] = 'R';
    buffer_[1] = 4;
    WireFormat::PutBigEndian(buffer_.data() + 2, endereco);
    std::size_t count = 0;
    if (!Transacao(6, count))
        return false;
    if (buffer_[0] != WireFormat::ReplyLetter('R'))
        return Fail(ExchangeFault::WrongLetter);
    // Without all four address bytes, the comparison below would take in the CRC or leftovers of
    // the request, which shares the buffer.
    if (count < 6)
        return Fail(ExchangeFault::BadLength);
    if (WireFormat::BigEndianAt(buffer_.data() + 2) != endereco)
        return Fail(ExchangeFault::WrongAddress);
    // A reply without data would have its caller ask for the same piece for
    // ever.
    if (count == 6)
        return Fail(ExchangeFault::NoData);
    // count is at least 7 here, so the subtraction cannot wrap.
    if (count - 6 > espaco)
        return Fail(ExchangeFault::Overrun);
    // The device decides how much it sends, so n may be less than espaco and the caller must go on
    // from endereco + n.
    n = count - 6;
    std::copy_n(buffer_.begin() + 6, n, destino);
    return true;
}

bool ZqProtocolo::GravarBloco(std::uint32_t endereco, const std::uint8_t* origem, std::size_t n)
{
    Begin('W', endereco);
    // The limit also keeps the length byte in range: 128 bytes of data give 132, and a frame of
    // 134 bytes before its CRC.
    if (n > TamanhoMaximoEscrita)
        return Fail(ExchangeFault::Overrun);
    buffer_[0] = 'W';
    buffer_[1] = static_cast<std::uint8_t>(n + 4);
    WireFormat::PutBigEndian(buffer_.data() + 2, endereco);
    std::copy_n(origem, n, buffer_.begin() + 6);
    std::size_t count = 0;
    if (!Transacao(n + 6, count))
        return false;
    // Fail returns false, so the right-hand side both records the wrong letter and gives the
    // result.
    return buffer_[0] == WireFormat::ReplyLetter('W') || Fail(ExchangeFault::WrongLetter);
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
    Begin(letra);
    buffer_[0] = letra;
    buffer_[1] = 0;
    std::size_t count = 0;
    if (!Transacao(2, count))
        return false;
    return buffer_[0] == WireFormat::ReplyLetter(letra) || Fail(ExchangeFault::WrongLetter);
}

void ZqProtocolo::Begin(std::uint8_t letra, std::optional<std::uint32_t> endereco)
{
    failure_.reset();
    letra_ = letra;
    endereco_ = endereco;
    recebidos_ = 0;
}

bool ZqProtocolo::Fail(ExchangeFault fault)
{
    // Copies the bytes out of the buffer, which the next request overwrites. With recebidos_ at 0
    // the copy is empty.
    failure_ = ExchangeFailure {
        fault, letra_, endereco_, { buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(recebidos_) }
    };
    return false;
}
