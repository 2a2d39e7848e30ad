/*
 * Drives a protocol link over an in-memory serial device with scripted replies and checks the
 * exact bytes sent, which replies are accepted and what an observer is told. Calls run from the
 * command object through the link to the fake port, which records what is written and hands out
 * queued replies in order. An exchange without a queued reply fails, yet its request is still
 * recorded. An observer is attached before the port is opened, so that the opening reaches it too.
 * The trace tests check the text of a line and the moment its clock starts.
 */
#include "protocol/FrameTrace.h"
#include "protocol/ProtocoloLow.h"
#include "protocol/Protocolo.h"
#include "support/FakeSerialDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using Bytes = FakeSerialDevice::Bytes;

// 0x4B37 is the published check value of CRC-16/MODBUS, so this ties the routine to that standard
// and not just to itself.
TEST(ProtocoloLow, CrcCheckValueOfTheNineDigits)
{
    const std::string digits = "123456789";
    EXPECT_EQ(ZqProtocoloLow::CalcularCrc(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0x4B37);
}

TEST(ProtocoloLow, RequestsTravelWithTheirCrcLowByteFirst)
{
    struct Case {
        const char* name;
        std::function<void(ZqProtocolo&)> exchange;
        Bytes wire;
    };
    // The wire bytes are written out in full. For the read at 128 they are the letter 0x52, the
    // length 4, the address 00 00 00 80 with its high byte first, then the CRC 0xC9FD with its low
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
    // No reply is queued, so the exchanges fail and their results are ignored. A fresh port for
    // each case keeps Written() to a single frame.
    for (const auto& c : cases) {
        FakeSerialDevice port;
        ZqProtocoloLow link(&port);
        ZqProtocolo protocolo(link);
        c.exchange(protocolo);
        EXPECT_EQ(port.Written(), c.wire) << c.name;
    }
}

// What the read took in tells a reply that failed its CRC from none at all.
TEST(ProtocoloLow, ReceivesAnyFrameWhoseCrcChecks)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool accepted;
        std::size_t count;
        std::size_t received;
    };
    Bytes big(254, 0x5A);
    // The count leaves out the two CRC bytes, while received includes them. FF FF alone passes
    // because the CRC of no data is 0xFFFF, giving a valid frame of length 0.
    const Case cases[] = {
        { "valid save reply", { 0x73, 0x00, 0x24, 0x80 }, true, 2, 4 },
        { "two CRC bytes only", { 0xFF, 0xFF }, true, 0, 2 },
        { "one byte", { 0x73 }, false, 0, 1 },
        { "bad CRC", { 0x73, 0x00, 0x24, 0x81 }, false, 0, 4 },
        { "nothing", {}, false, 0, 0 },
        { "longest reply", WithCrc(big), true, 254, 256 },
    };
    for (const auto& c : cases) {
        FakeSerialDevice port;
        if (!c.reply.empty())
            port.AddReply(c.reply);
        ZqProtocoloLow link(&port);
        std::uint8_t buffer[ZqProtocoloLow::TamanhoMaximoResposta];
        std::size_t count = 0;
        EXPECT_EQ(link.Receber(buffer, count), c.accepted) << c.name;
        // On a refused frame the count is left unchecked, so callers should not rely on its value
        // then.
        if (c.accepted) {
            EXPECT_EQ(count, c.count) << c.name;
        }
        EXPECT_EQ(link.LastReceived(), c.received) << c.name;
    }
}

namespace {

// Writes down what a link tells its observer.
struct ObserverLog final : FrameObserver {
    std::vector<std::string> seen;

    void Opened() override { seen.push_back("opened"); }
    void Sent(std::span<const std::uint8_t> frame) override { seen.push_back("> " + HexBytes(frame)); }
    void Received(std::span<const std::uint8_t> bytes) override { seen.push_back("< " + HexBytes(bytes)); }
};

}

// The reply with the damaged CRC is logged as well, so the observer gets the raw bytes whether or
// not the frame is accepted. The restart has no reply queued and therefore leaves a "> " entry
// without a "< " entry after it.
TEST(ProtocoloLow, AnObserverSeesTheOpeningEveryFrameSentAndEveryReadThatBroughtBytes)
{
    FakeSerialDevice port;
    port.AddReply({ 0x73, 0x00, 0x24, 0x81 });
    port.AddReply({ 0x73, 0x00, 0x24, 0x80 });
    ZqProtocoloLow link(&port);
    ObserverLog log;
    link.SetObserver(&log);
    link.Abrir();
    ZqProtocolo protocolo(link);
    EXPECT_FALSE(protocolo.Salvar());
    EXPECT_TRUE(protocolo.Salvar());
    EXPECT_FALSE(protocolo.Reiniciar());
    EXPECT_EQ(log.seen,
              (std::vector<std::string> { "opened", "> 53 00 3D 40", "< 73 00 24 81", "> 53 00 3D 40", "< 73 00 24 80",
                                          "> 58 00 3A 70" }));
}

TEST(FrameTrace, OneLineAFrameWithItsTimeItsDirectionAndItsBytes)
{
    using std::chrono::milliseconds;
    using std::chrono::microseconds;
    const struct {
        std::chrono::steady_clock::duration elapsed;
        FrameDirection direction;
        Bytes bytes;
        std::string line;
    } cases[] = {
        { milliseconds(0), FrameDirection::ToDevice, { 0x49, 0x43, 0x46, 0x47, 0x95, 0xFE }, "0.000 > 49 43 46 47 95 FE" },
        { milliseconds(7), FrameDirection::FromDevice, { 0x73, 0x00, 0x24, 0x80 }, "0.007 < 73 00 24 80" },
        { milliseconds(1250), FrameDirection::ToDevice, { 0x0A }, "1.250 > 0A" },
        // Whole milliseconds, cut rather than rounded.
        { microseconds(62'999'999), FrameDirection::FromDevice, { 0xFF, 0x00 }, "62.999 < FF 00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceLine(c.elapsed, c.direction, c.bytes), c.line);
}

TEST(FrameTrace, CountsFromThePortsOpening)
{
    std::vector<std::string> lines;
    FrameTrace trace([&](const std::string& line) { lines.push_back(line); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    FakeSerialDevice port;
    ZqProtocoloLow link(&port);
    link.SetObserver(&trace);
    link.Abrir();
    ZqProtocolo protocolo(link);
    protocolo.Salvar();
    // One line only: the opening writes none, and the save gets no answer that could add a second.
    ASSERT_EQ(lines.size(), 1u);
    // Skips a five-character time such as 0.001, which holds as long as the time stays below ten
    // seconds.
    EXPECT_EQ(lines[0].substr(5), " > 53 00 3D 40");
    EXPECT_LT(std::stod(lines[0]), 0.3) << "counted from before the opening: " << lines[0];
}

// The port offers 260 bytes in one go, 256 of the first frame and 4 of the second. The first read
// has to stop at 256, or the bytes of the second frame would spoil the CRC of the first and be
// lost to the next read.
TEST(ProtocoloLow, ReadsAtMost256BytesAndLeavesTheRest)
{
    FakeSerialDevice port;
    Bytes first = WithCrc(Bytes(254, 0x11));
    Bytes tail = WithCrc({ 0x73, 0x00 });
    Bytes stream = first;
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

// Opening is called as well, since it has no result to report and must simply get by without a
// port.
TEST(ProtocoloLow, WithoutAPortEveryOperationFails)
{
    ZqProtocoloLow link(nullptr);
    const std::uint8_t frame[] = { 0x53, 0x00 };
    std::uint8_t buffer[ZqProtocoloLow::TamanhoMaximoResposta];
    std::size_t count = 0;
    link.Abrir();
    EXPECT_FALSE(link.Enviar(frame, sizeof frame));
    EXPECT_FALSE(link.Receber(buffer, count));
}

TEST(ProtocoloLow, DestructionClosesThePort)
{
    FakeSerialDevice port;
    {
        ZqProtocoloLow link(&port);
        link.Abrir();
        EXPECT_TRUE(port.IsOpen());
    }
    EXPECT_FALSE(port.IsOpen());
}
