#pragma once

#include "ExchangeFailure.h"
#include "ProtocoloLow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The device's command set: identification, reading and writing a piece of
// the configuration block, saving, restarting. Each exchange is one request
// and one reply in the same buffer; every failure is a plain false, and
// LastFailure tells why. Not thread-safe: one exchange at a time.
class ZqProtocolo {
public:
    static constexpr std::size_t TamanhoMaximoEscrita = 128;
    // The most data a read reply can carry: the largest reply less its CRC
    // and its letter, length byte and address.
    static constexpr std::size_t TamanhoMaximoLeitura = ZqProtocoloLow::TamanhoMaximoResposta - 2 - 6;

    explicit ZqProtocolo(ZqProtocoloLow& link);

    // Sends the frame of the given length at the start of the buffer and
    // takes the reply into the same place; count is the reply's length
    // before the CRC, which must match its length byte.
    bool Transacao(std::size_t comprimento, std::size_t& count);

    // The texts come in Windows-1252 and are given in UTF-8. A reply too
    // short for both texts, the layout and the size fails.
    bool Identificar(std::string& Modelo, std::string& Versao, std::uint8_t& VersaoConfig,
                     std::uint32_t& TamanhoConfig);
    // Copies the piece the device chose into destino, which has room for
    // espaco bytes; a reply carrying more than that, or no data at all,
    // fails and copies nothing.
    bool LerBloco(std::uint32_t endereco, std::uint8_t* destino, std::size_t espaco, std::size_t& n);
    bool GravarBloco(std::uint32_t endereco, const std::uint8_t* origem, std::size_t n);
    bool Salvar();
    bool Reiniciar();

    // Why the last operation failed; empty after one that succeeded.
    const std::optional<ExchangeFailure>& LastFailure() const { return failure_; }

private:
    bool ComandoSimples(std::uint8_t letra);
    // Starts an operation: its request's letter and address, for the reason
    // of a failure.
    void Begin(std::uint8_t letra, std::optional<std::uint32_t> endereco = std::nullopt);
    // Keeps the reason with what the last reply brought; returns false.
    bool Fail(ExchangeFault fault);

    ZqProtocoloLow& link_;
    std::array<std::uint8_t, 260> buffer_ {};
    std::optional<ExchangeFailure> failure_;
    std::uint8_t letra_ = 0;
    std::optional<std::uint32_t> endereco_;
    // What the last reply brought into the buffer, its CRC included.
    std::size_t recebidos_ = 0;
};
