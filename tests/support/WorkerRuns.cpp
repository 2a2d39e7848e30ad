#include "WorkerRuns.h"

#include "workers/ThreadEscrita.h"
#include "workers/ThreadLeitura.h"

namespace {

// Requests carry their address big-endian in bytes 2 to 5.
std::uint32_t AddressOf(const Bytes& request)
{
    return std::uint32_t(request[2]) << 24 | request[3] << 16 | request[4] << 8 | request[5];
}

sim::DeviceSettings Zeros(std::size_t size)
{
    sim::DeviceSettings s;
    s.block = Bytes(size, 0);
    return s;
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
    for (const auto& w : device.Requests('W'))
        pieces.emplace_back(AddressOf(w), w[1] - 4u);
    return pieces;
}

ReadRun::ReadRun(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults)
    : connection(std::move(settings))
{
    for (const auto& f : faults)
        connection.Device().AddFault(f);
}

ReadRun& ReadRun::Run()
{
    ThreadLeitura worker(connection.protocolo, probe);
    result = dialog.ShowModal();
    worker.WaitFor();
    buffer = worker.Buffer;
    return *this;
}

WriteRun::WriteRun(std::size_t deviceSize, const std::vector<sim::Fault>& faults)
    : connection(Zeros(deviceSize))
{
    for (const auto& f : faults)
        connection.Device().AddFault(f);
}

WriteRun& WriteRun::Run(const Bytes& block)
{
    ThreadEscrita worker(connection.protocolo, block, probe);
    result = dialog.ShowModal();
    return *this;
}
