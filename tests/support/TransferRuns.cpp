/*
 * Builds the devices, blocks and single runs that the transfer tests share, and reads addresses
 * and lengths back from the requests the device recorded.
 */
#include "TransferRuns.h"

#include "protocol/WireFormat.h"
#include "transfer/Transfer.h"

namespace {

std::uint32_t AddressOf(const Bytes& request)
{
    // A request is a letter, a length byte and then the address, most significant byte first.
    return WireFormat::BigEndianAt(request.data() + 2);
}

}

std::vector<std::uint32_t> ReadAddresses(sim::SimulatedDevice& device)
{
    std::vector<std::uint32_t> addresses;
    for (const auto& r : device.Requests('R'))
        addresses.push_back(AddressOf(r));
    return addresses;
}

Pieces WrittenPieces(sim::SimulatedDevice& device)
{
    Pieces pieces;
    // The length byte counts the four address bytes as well: 132 stands for 128 bytes of data.
    for (const auto& w : device.Requests('W'))
        pieces.emplace_back(AddressOf(w), w[1] - 4u);
    return pieces;
}

sim::DeviceSettings ZeroDevice(std::size_t size)
{
    return DeviceWithBlock(Bytes(size, 0));
}

sim::DeviceSettings DeviceWithBlock(Bytes block)
{
    sim::DeviceSettings s;
    s.block = std::move(block);
    return s;
}

Bytes Numbered(std::size_t size)
{
    Bytes b(size);
    // The values run 1, 4, 7 and wrap at a byte, index 85 giving 0. They repeat only after 256
    // bytes, so a 64 or 128 byte piece stored one place off shows up in a comparison.
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return b;
}

ReadTransfer::ReadTransfer(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults)
    : connection(std::move(settings), faults)
{
}

ReadTransfer& ReadTransfer::Run()
{
    outcome = Transfer(connection.protocolo, progress, checks.Checks()).Read(block);
    return *this;
}

WriteTransfer::WriteTransfer(std::size_t deviceSize, const std::vector<sim::Fault>& faults)
    : connection(ZeroDevice(deviceSize), faults)
{
}

WriteTransfer& WriteTransfer::Run(const Bytes& block)
{
    outcome = Transfer(connection.protocolo, progress, checks.Checks()).Write(block);
    return *this;
}
