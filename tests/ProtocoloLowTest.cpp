/*
 * Checks the framing layer and the requests built on it against a fake serial device that records
 * what is written and plays back queued replies. Outgoing requests are compared byte for byte, and
 * incoming frames are judged by their CRC and by the length left without it. The remaining tests
 * cover a missing port and the closing of the port on destruction.
 */
#include "protocol/ProtocoloLow.h"
#include "protocol/Protocolo.h"
#include "support/FakeSerialDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Bytes = FakeSerialDevice::Bytes;

TEST(ProtocoloLow, CrcCheckValueOfTheNineDigits)
{
    const std::string digits = "123456789";
    // 0x4B37 is the well-known check value of CRC-16/MODBUS for these nine digits.
    EXPECT_EQ(ZqProtocoloLow::CalcularCrc(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0x4B37);
}

TEST(ProtocoloLow, RequestsTravelWithTheirCrcLowByteFirst)
{
    struct Case {
        const char* name;
        std::function<void(ZqProtocolo&)> exchange;
        Bytes wire;
    };
    // The address travels high byte first, so 128 is 00 00 00 80, while the CRC after it goes low
    // byte first.
    const Case cases[] = {
        { "identification",
          [](ZqProtocolo& p) {
              std::string m, v;
              std::uint8_t vc;
              std::uint32_t t;
              p.Identificar(m, v, vc, t);
          },
          { 0x49, 0x43, 0x46, 0x47, 0x95, 0xFE } },
        { "read at 0",
          [](ZqProtocolo& p) {
              std::uint8_t d[8];
              std::size_t n;
              p.LerBloco(0, d, sizeof d, n);
          },
          { 0x52, 0x04, 0x00, 0x00, 0x00, 0x00, 0xFC, 0x69 } },
        { "read at 128",
          [](ZqProtocolo& p) {
              std::uint8_t d[8];
              std::size_t n;
              p.LerBloco(128, d, sizeof d, n);
          },
          { 0x52, 0x04, 0x00, 0x00, 0x00, 0x80, 0xFD, 0xC9 } },
        { "save", [](ZqProtocolo& p) { p.Salvar(); }, { 0x53, 0x00, 0x3D, 0x40 } },
        { "restart", [](ZqProtocolo& p) { p.Reiniciar(); }, { 0x58, 0x00, 0x3A, 0x70 } },
    };
    for (const auto& c : cases) {
        FakeSerialDevice port;
        ZqProtocoloLow link(&port);
        ZqProtocolo protocolo(link);
        c.exchange(protocolo);
        // No reply is queued and the outcome of the exchange is ignored; only the bytes sent
        // count, so a request sent twice would fail too.
        EXPECT_EQ(port.Written(), c.wire) << c.name;
    }
}

TEST(ProtocoloLow, ReceivesAnyFrameWhoseCrcChecks)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool accepted;
        std::size_t count;
    };
    // With its two CRC bytes this makes 256, the most one call receives.
    Bytes big(254, 0x5A);
    // The CRC of no data is its start value FFFF, which is why two FF bytes alone pass as a frame
    // with a count of 0.
    const Case cases[] = {
        { "valid save reply", { 0x73, 0x00, 0x24, 0x80 }, true, 2 },
        { "two CRC bytes only", { 0xFF, 0xFF }, true, 0 },
        { "one byte", { 0x73 }, false, 0 },
        { "bad CRC", { 0x73, 0x00, 0x24, 0x81 }, false, 0 },
        { "nothing", {}, false, 0 },
        { "longest reply", WithCrc(big), true, 254 },
    };
    for (const auto& c : cases) {
        FakeSerialDevice port;
        if (!c.reply.empty())
            port.AddReply(c.reply);
        ZqProtocoloLow link(&port);
        std::uint8_t buffer[ZqProtocoloLow::TamanhoMaximoResposta];
        std::size_t count = 0;
        EXPECT_EQ(link.Receber(buffer, count), c.accepted) << c.name;
        // The count is checked for accepted frames only; the zeros in the refused rows are not
        // compared.
        if (c.accepted) {
            EXPECT_EQ(count, c.count) << c.name;
        }
    }
}

TEST(ProtocoloLow, ReadsAtMost256BytesAndLeavesTheRest)
{
    FakeSerialDevice port;
    Bytes first = WithCrc(Bytes(254, 0x11));
    Bytes tail = WithCrc({ 0x73, 0x00 });
    Bytes stream = first;
    // Both frames arrive as one run of 260 bytes, so the first call must stop after 256 and leave
    // four for the second.
    stream.insert(stream.end(), tail.begin(), tail.end());
    port.AddReply(stream);
    ZqProtocoloLow link(&port);
    std::uint8_t buffer[ZqProtocoloLow::TamanhoMaximoResposta];
    std::size_t count = 0;
    ASSERT_TRUE(link.Receber(buffer, count));
    EXPECT_EQ(count, 254u);
    ASSERT_TRUE(link.Receber(buffer, count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[0], 0x73);
}

TEST(ProtocoloLow, WithoutAPortEveryOperationFails)
{
    ZqProtocoloLow link(nullptr);
    const std::uint8_t frame[] = { 0x53, 0x00 };
    std::uint8_t buffer[ZqProtocoloLow::TamanhoMaximoResposta];
    std::size_t count = 0;
    // Opening without a port has to return quietly.
    link.Abrir();
    EXPECT_FALSE(link.Enviar(frame, sizeof frame));
    EXPECT_FALSE(link.Receber(buffer, count));
}

TEST(ProtocoloLow, DestructionClosesThePort)
{
    FakeSerialDevice port;
    {
        // The inner scope ends the link before the port, which can then still be asked for its
        // state.
        ZqProtocoloLow link(&port);
        link.Abrir();
        EXPECT_TRUE(port.IsOpen());
    }
    EXPECT_FALSE(port.IsOpen());
}
