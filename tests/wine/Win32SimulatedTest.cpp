// The frame link, the command set and the transfer sequences through the
// Win32 serial port, against kv38t-sim on Linux behind a COM port: a
// KV38T-B with its default 300-byte block (layout 1), 64 data bytes in
// each read reply.

#include "TestPort.h"
#include "config/Configuracoes.h"
#include "platform/serial/SerialPort.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "support/FiveExchanges.h"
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
    ExpectTheFiveExchanges(c.protocolo, { "KV38T-B", "2.01", 1, 300 });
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
