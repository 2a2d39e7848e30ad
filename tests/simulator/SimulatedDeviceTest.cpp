// What a series of devices on one adapter does to the tool, played by the
// simulator over a real pseudo-terminal: a device unplugged and plugged back,
// another device plugged in its place, a device that answers nothing while
// it starts again, and one that keeps other bytes than those written.

#include "support/SimulatedConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The model the device on the line gives, none when nothing answers.
std::optional<std::string> Model(ZqProtocolo& protocolo)
{
    std::string model, version;
    std::uint8_t layout = 0;
    std::uint32_t size = 0;
    if (!protocolo.Identificar(model, version, layout, size))
        return std::nullopt;
    return model;
}

std::optional<std::string> Model(SimulatedConnection& c)
{
    return Model(c.protocolo);
}

// The block's first size bytes, read as the tool reads them.
Bytes ReadBlock(ZqProtocolo& protocolo, std::size_t size)
{
    Bytes block(size);
    for (std::size_t at = 0, n = 0; at < size; at += n)
        if (!protocolo.LerBloco(static_cast<std::uint32_t>(at), block.data() + at, size - at, n) || n == 0)
            return {};
    return block;
}

sim::DeviceSettings KV38TM(Bytes block)
{
    sim::DeviceSettings s;
    s.model = "KV38T-M";
    s.layoutVersion = 0;
    s.block = std::move(block);
    return s;
}

}

TEST(SimulatorLine, AnUnpluggedDeviceHearsNothingAndComesBackAsItWasLeft)
{
    SimulatedConnection c;
    const Bytes piece(128, 0x5A);
    ASSERT_TRUE(c.protocolo.GravarBloco(0, piece.data(), piece.size()));
    ASSERT_EQ(c.device.Plugged(), &c.Device());

    c.device.Unplug();
    EXPECT_EQ(c.device.Plugged(), nullptr);
    EXPECT_EQ(Model(c), std::nullopt);
    EXPECT_EQ(c.Device().Record().size(), 2u) << "the write and its reply only";

    c.device.Plug(c.Device());
    EXPECT_EQ(Model(c), "KV38T-B");
    EXPECT_EQ(ReadBlock(c.protocolo, 128), piece);
}

TEST(SimulatorLine, ALineMadeUnpluggedIsSilentUntilItsDeviceIsPluggedIn)
{
    sim::PtyDevice line({}, {}, sim::PtyDevice::Start::Unplugged);
    ToolConnection tool(line.PortPath());
    EXPECT_EQ(line.Plugged(), nullptr);
    EXPECT_EQ(Model(tool.protocolo), std::nullopt);
    EXPECT_TRUE(line.Device().Record().empty());

    line.Plug(line.Device());
    EXPECT_EQ(Model(tool.protocolo), "KV38T-B");
}

TEST(SimulatorLine, AnotherDevicePluggedInAnswersWithItsOwnBlockAndRecord)
{
    // Made before the line, so that it outlives its time on it.
    sim::SimulatedDevice other(KV38TM(Bytes(200, 7)));
    SimulatedConnection c;
    const Bytes first = c.Device().Block();

    c.device.Plug(other);
    EXPECT_EQ(c.device.Plugged(), &other);
    EXPECT_EQ(Model(c), "KV38T-M");
    const Bytes piece(100, 0x33);
    ASSERT_TRUE(c.protocolo.GravarBloco(50, piece.data(), piece.size()));
    ASSERT_TRUE(c.protocolo.Salvar());
    Bytes expected(200, 7);
    std::copy(piece.begin(), piece.end(), expected.begin() + 50);
    EXPECT_EQ(other.SavedBlock(), expected);
    EXPECT_EQ(other.Requests('W').size(), 1u);

    c.device.Plug(c.Device());
    EXPECT_EQ(Model(c), "KV38T-B");
    EXPECT_EQ(c.Device().Block(), first);
    EXPECT_EQ(c.Device().SaveCount(), 0);
    EXPECT_EQ(c.Device().Requests('W').size(), 0u);
}

// A device may leave the line when it sees something pass, for example as
// it answers a restart: the reply under way still goes out.
TEST(SimulatorLine, ADeviceCanBeUnpluggedFromItsOwnCallback)
{
    SimulatedConnection c;
    c.Device().OnFrame([&c](const sim::FrameRecord& frame) {
        if (!frame.fromTool && frame.bytes[0] == 'x')
            c.device.Unplug();
    });
    EXPECT_TRUE(c.protocolo.Reiniciar());
    EXPECT_EQ(c.device.Plugged(), nullptr);
    EXPECT_EQ(Model(c), std::nullopt);
}

TEST(SimulatorRestart, TheDeviceAnswersNothingForItsSilenceAfterARestartAndHearsItAll)
{
    const struct {
        std::chrono::milliseconds silence;
        // From the restart's reply to the next identification.
        std::chrono::milliseconds wait;
        bool answered;
    } cases[] = {
        { 0ms, 0ms, true },
        { 60s, 0ms, false },
        { 300ms, 400ms, true },
    };
    for (const auto& c : cases) {
        sim::DeviceSettings s;
        s.restartSilence = c.silence;
        SimulatedConnection connection(s);
        ASSERT_TRUE(connection.protocolo.Reiniciar());
        std::this_thread::sleep_for(c.wait);
        EXPECT_EQ(Model(connection).has_value(), c.answered) << c.silence.count() << " ms";
        EXPECT_EQ(connection.Device().RestartCount(), 1);
        EXPECT_EQ(connection.Device().Requests('I').size(), 1u) << c.silence.count() << " ms";
    }
}

TEST(SimulatorFaults, AWriteThatKeepsTheOldBytesIsAcknowledgedAndReadsAndTheSaveShowThem)
{
    Bytes original(300);
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<std::uint8_t>(i);
    SimulatedConnection c(KV38TM(original), { { sim::FaultKind::KeepOld, 'W', 2 } });

    const Bytes first(128, 0x11), second(128, 0x22);
    ASSERT_TRUE(c.protocolo.GravarBloco(0, first.data(), first.size()));
    ASSERT_TRUE(c.protocolo.GravarBloco(128, second.data(), second.size()));
    ASSERT_TRUE(c.protocolo.Salvar());

    Bytes expected = original;
    std::copy(first.begin(), first.end(), expected.begin());
    EXPECT_EQ(ReadBlock(c.protocolo, 300), expected);
    EXPECT_EQ(c.Device().SavedBlock(), expected);
    // Only the second write is touched.
    ASSERT_TRUE(c.protocolo.GravarBloco(128, second.data(), second.size()));
    EXPECT_EQ(c.Device().Block()[128], 0x22);
}

TEST(SimulatorRenew, AnotherDeviceOfTheSameKindStartsAsTheFirstDid)
{
    sim::DeviceSettings s = KV38TM(Bytes(256, 9));
    s.restartSilence = 60s;
    SimulatedConnection c(s, { { sim::FaultKind::NoAnswer, 'I', 1 } });
    EXPECT_EQ(Model(c), std::nullopt);
    EXPECT_EQ(Model(c), "KV38T-M");
    const Bytes piece(128, 0x44);
    ASSERT_TRUE(c.protocolo.GravarBloco(0, piece.data(), piece.size()));
    ASSERT_TRUE(c.protocolo.Salvar());
    ASSERT_TRUE(c.protocolo.Reiniciar());

    c.Device().Renew();
    EXPECT_EQ(c.Device().Block(), Bytes(256, 9));
    EXPECT_EQ(c.Device().SavedBlock(), Bytes(256, 9));
    EXPECT_EQ(c.Device().SaveCount(), 0);
    EXPECT_EQ(c.Device().RestartCount(), 0);
    EXPECT_TRUE(c.Device().Record().empty());
    // Not starting again, and its faults are its own.
    EXPECT_EQ(Model(c), std::nullopt);
    EXPECT_EQ(Model(c), "KV38T-M");
}
