// The frame link, the command set and the transfer sequences through the
// Win32 serial port, against kv38t-sim on Linux behind a COM port: a
// KV38T-B with its default 300-byte block (layout 1), 64 data bytes in
// each read reply.

#include "TestPort.h"
#include "config/Configuracoes.h"
#include "platform/serial/SerialPort.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "support/RecordingProgress.h"
#include "transfer/Transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

namespace {

struct Connection {
    SerialPort port { TestPort() };
    ZqProtocoloLow link { &port };
    ZqProtocolo protocolo { link };

    Connection() { link.Abrir(); }
};

Bytes ReadBlock(Connection& c)
{
    RecordingProgress progress;
    Bytes block;
    EXPECT_EQ(Transfer(c.protocolo, progress).Read(block), TransferOutcome::Done) << progress.Reports().LastStatus();
    return block;
}

}

TEST(Win32Simulated, TheFiveExchanges)
{
    Connection c;
    std::string modelo, versao;
    std::uint8_t layout = 0;
    std::uint32_t size = 0;
    ASSERT_TRUE(c.protocolo.Identificar(modelo, versao, layout, size));
    EXPECT_EQ(modelo, "KV38T-B");
    EXPECT_EQ(versao, "2.01");
    EXPECT_EQ(layout, 1);
    EXPECT_EQ(size, 300u);

    Bytes piece(256);
    std::size_t n = 0;
    ASSERT_TRUE(c.protocolo.LerBloco(64, piece.data(), piece.size(), n));
    EXPECT_EQ(n, 64u);

    const Bytes written(ZqProtocolo::TamanhoMaximoEscrita, 0x5A);
    EXPECT_TRUE(c.protocolo.GravarBloco(128, written.data(), written.size()));
    EXPECT_TRUE(c.protocolo.Salvar());
    ASSERT_TRUE(c.protocolo.LerBloco(128, piece.data(), piece.size(), n));
    EXPECT_EQ(Bytes(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n)), Bytes(n, 0x5A));
    EXPECT_TRUE(c.protocolo.Reiniciar());
}

TEST(Win32Simulated, AWholeBlockIsReadEditedAndWrittenBack)
{
    Connection c;
    Bytes block = ReadBlock(c);
    ASSERT_EQ(block.size(), 300u);
    Configuracao read;
    read.Decodificar(block, 1);
    EXPECT_EQ(read.DeviceID, 1234u);
    EXPECT_EQ(read.StationAddress, 5);
    EXPECT_EQ(read.Baudrate, 38400u);
    EXPECT_EQ(read.EnderecoModbus, 17);

    Configuracao edited = read;
    edited.DeviceID = 4000000;
    edited.EnderecoModbus = 200;
    edited.Codificar(block, 1);
    block.back() = 0xEE;
    RecordingProgress progress;
    EXPECT_EQ(Transfer(c.protocolo, progress).Write(block), TransferOutcome::Done);
    EXPECT_EQ(progress.Reports().Only("pos"), (Strings { "0", "128", "256", "300" }));
    EXPECT_EQ(progress.Log().back(), "concluir");

    EXPECT_EQ(ReadBlock(c), block);
}
