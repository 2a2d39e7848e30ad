// One connection to a device, as kv38t, its probe and the tests make it,
// against the simulated device over a real pseudo-terminal.

#include "protocol/DeviceConnection.h"
#include "PtyDevice.h"
#include "platform/serial/SerialPortError.h"
#include "support/CountingSerialDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Tells only whether the device answered the identification; the values it gave are dropped.
bool Identifies(DeviceConnection& connection)
{
    std::string modelo, versao;
    std::uint8_t layout = 0;
    std::uint32_t tamanho = 0;
    return connection.Protocolo().Identificar(modelo, versao, layout, tamanho);
}

}

TEST(DeviceConnection, HoldsThePortUntilItGoes)
{
    sim::PtyDevice device(sim::DeviceSettings {});
    // Held in an optional so that the test can end this connection midway, while the second one
    // lives on.
    std::optional<DeviceConnection> first(std::in_place, device.PortPath());
    first->Open();
    DeviceConnection second(device.PortPath());
    try {
        second.Open();
        FAIL() << "a second opening while the first connection holds the port";
    } catch (const SerialPortError& e) {
        // The kind matters: another port error would not show that the first connection holds the
        // port.
        EXPECT_EQ(e.Kind(), PortErrorKind::InUse);
    }
    first.reset();
    second.Open();
    EXPECT_TRUE(Identifies(second));
}

TEST(DeviceConnection, EveryExchangeCrossesTheLineBetweenPortAndLink)
{
    sim::PtyDevice device(sim::DeviceSettings {});
    CountingSerialDevice* counting = nullptr;
    DeviceConnection connection(device.PortPath(), [&counting](SerialDevice& port) {
        auto line = std::make_unique<CountingSerialDevice>(port);
        // The connection takes ownership of the line; this plain pointer is good only as long as
        // the connection lives.
        counting = line.get();
        return line;
    });
    // Checked before Open, so the line has to be put in by the constructor already.
    ASSERT_NE(counting, nullptr);
    connection.Open();
    ASSERT_TRUE(Identifies(connection));
    ASSERT_TRUE(connection.Protocolo().Salvar());
    // One exchange for the identification and one for the save.
    EXPECT_EQ(counting->Counted().exchanges, 2);
    connection.Close();
    // A closed connection reports a port error instead of returning false.
    EXPECT_THROW(connection.Protocolo().Salvar(), SerialPortError);
}
