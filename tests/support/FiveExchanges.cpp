/*
 * Runs identification, read, write, save, read back and restart in a fixed order, recording
 * mismatches with EXPECT so that the later exchanges still run after a failure. The bytes read and
 * written are returned for the caller's own checks.
 */
#include "FiveExchanges.h"

#include "protocol/Protocolo.h"

#include <gtest/gtest.h>

FiveExchanges ExpectTheFiveExchanges(ZqProtocolo& protocolo, const DeviceIdentity& expected)
{
    FiveExchanges got;
    DeviceIdentity identity;
    EXPECT_TRUE(protocolo.Identificar(identity.Modelo, identity.Versao, identity.VersaoConfig, identity.Tamanho));
    EXPECT_EQ(identity.Modelo, expected.Modelo);
    EXPECT_EQ(identity.Versao, expected.Versao);
    EXPECT_EQ(identity.VersaoConfig, expected.VersaoConfig);
    EXPECT_EQ(identity.Tamanho, expected.Tamanho);

    std::vector<std::uint8_t> piece(256);
    std::size_t n = 0;
    EXPECT_TRUE(protocolo.LerBloco(64, piece.data(), piece.size(), n));
    EXPECT_EQ(n, 64u);
    got.readAt64.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));

    // The block is one full-size write piece; its 0x5A pattern is what the read back is compared
    // with.
    got.written.assign(ZqProtocolo::TamanhoMaximoEscrita, 0x5A);
    EXPECT_TRUE(protocolo.GravarBloco(128, got.written.data(), got.written.size()));
    EXPECT_TRUE(protocolo.Salvar());
    EXPECT_TRUE(protocolo.LerBloco(128, piece.data(), piece.size(), n));
    EXPECT_EQ(std::vector<std::uint8_t>(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n)),
              std::vector<std::uint8_t>(n, 0x5A));
    EXPECT_TRUE(protocolo.Reiniciar());
    return got;
}
