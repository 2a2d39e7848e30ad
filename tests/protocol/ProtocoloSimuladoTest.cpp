// The command set against the simulated device over a real pseudo-terminal.

#include "LineTime.h"
#include "platform/serial/SerialPort.h"
#include "support/FiveExchanges.h"
#include "support/SimulatedConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Ms = std::chrono::duration<double, std::milli>;

using Connection = SimulatedConnection;

// Checks the client's results against the device's own state, so an error made alike in sending
// and in reading back would still show.
TEST(ProtocoloSimulado, IdentifiesReadsWritesSavesAndRestarts)
{
    sim::DeviceSettings settings;
    settings.model = "KV38T-M";
    settings.layoutVersion = 0;
    Connection c(settings);
    // Copied before the exchanges, because they include a write that changes the device's block.
    const Bytes device = c.device.Device().Block();
    const FiveExchanges got = ExpectTheFiveExchanges(
        c.protocolo, { "KV38T-M", "2.01", 0, static_cast<std::uint32_t>(device.size()) });
    EXPECT_EQ(got.readAt64, Bytes(device.begin() + 64, device.begin() + 128));
    const Bytes saved = c.device.Device().SavedBlock();
    // The written piece is looked for in the saved block at bytes 128 to 255, so it passes only if
    // the save came after the write.
    EXPECT_EQ(Bytes(saved.begin() + 128, saved.begin() + 256), got.written);
    EXPECT_EQ(c.device.Device().RestartCount(), 1);
}

// The single fault uses up the first save. The second one shows that the link needs no reopening
// after a silence.
TEST(ProtocoloSimulado, AnExchangeWithoutAnswerFailsAndTheNextOneWorks)
{
    Connection c;
    c.device.Device().AddFault({ sim::FaultKind::NoAnswer, 'S', 1 });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.protocolo.Salvar());
    // A lower bound only: the failed save must have waited for an answer, not given up at once.
    // There is no upper bound, which a loaded machine could break.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 495ms);
    EXPECT_TRUE(c.protocolo.Salvar());
}

TEST(ProtocoloSimulado, InjectedReplyFaultsFailTheExchange)
{
    struct Case {
        sim::FaultKind kind;
        char command;
    } const cases[] = {
        { sim::FaultKind::BadCrc, 'I' },    { sim::FaultKind::WrongLetter, 'R' }, { sim::FaultKind::WrongAddress, 'R' },
        { sim::FaultKind::BadLength, 'W' }, { sim::FaultKind::ReadPastEnd, 'R' },
    };
    for (const auto& f : cases) {
        sim::DeviceSettings settings;
        // A block of 100 bytes makes the read below end exactly at its last byte, 64 + 36 = 100,
        // so without the fault the request would be in range.
        settings.block = Bytes(100, 1);
        Connection c(settings);
        c.device.Device().AddFault({ f.kind, f.command, 1 });
        // Starts as true so that a case which never ran its exchange would fail the test.
        bool ok = true;
        Bytes block(100);
        std::size_t n = 0;
        std::string m, v;
        std::uint8_t vc;
        std::uint32_t t;
        switch (f.command) {
        case 'I':
            ok = c.protocolo.Identificar(m, v, vc, t);
            break;
        case 'R':
            ok = c.protocolo.LerBloco(64, block.data() + 64, 36, n);
            break;
        default:
            ok = c.protocolo.GravarBloco(0, block.data(), 10);
        }
        EXPECT_FALSE(ok) << sim::FaultKindName(f.kind);
    }
}

// The expected time is worked out from the bytes the device recorded, so both cases share one
// formula. The write's request alone is 136 bytes: letter, length, 4 of address, 128 of data and 2
// of CRC. For the read, the bulk of the bytes is in the reply instead.
TEST(ProtocoloSimulado, PacingHoldsEachExchangeToTheLineRateInBothDirections)
{
    // A long request with a short reply, a short request with a long one.
    struct Case {
        const char* name;
        std::function<bool(ZqProtocolo&)> exchange;
    } const cases[] = {
        { "write of 128 bytes",
          [](ZqProtocolo& p) {
              const Bytes piece(128, 0x5A);
              return p.GravarBloco(0, piece.data(), piece.size());
          } },
        { "read of 64 bytes",
          [](ZqProtocolo& p) {
              Bytes block(64);
              std::size_t n = 0;
              return p.LerBloco(0, block.data(), block.size(), n);
          } },
    };
    for (const auto& c : cases) {
        sim::DeviceSettings settings;
        settings.pacing = true;
        settings.turnaround = 3ms;
        Connection connection(settings);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(c.exchange(connection.protocolo)) << c.name;
        const Ms elapsed = std::chrono::steady_clock::now() - start;

        // Requests and replies are summed together, since they take turns on the line and their
        // times add up.
        std::size_t bytes = 0;
        for (const auto& frame : connection.Device().Record())
            bytes += frame.bytes.size();
        // The tool's read ends only after a silence that follows the last byte.
        EXPECT_GE(elapsed, Ms(sim::LineTime(bytes) + settings.turnaround + SerialTimeouts::ReadInterval)) << c.name;
    }
}
