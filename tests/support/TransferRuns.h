#pragma once

#include "RecordingChecks.h"
#include "RecordingProgress.h"
#include "SimulatedConnection.h"
#include "transfer/TransferProgress.h"

#include <cstdint>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
// Address and length of each piece written, in order.
using Pieces = std::vector<std::pair<std::uint32_t, std::size_t>>;

std::vector<std::uint32_t> ReadAddresses(sim::SimulatedDevice& device);
Pieces WrittenPieces(sim::SimulatedDevice& device);
// A device whose block holds size zeros.
sim::DeviceSettings ZeroDevice(std::size_t size);
// A device with this block.
sim::DeviceSettings DeviceWithBlock(Bytes block);
// A block of the size whose bytes all differ from their neighbours.
Bytes Numbered(std::size_t size);

// One read through the transfer sequence against a simulated device.
struct ReadTransfer {
    SimulatedConnection connection;
    RecordingProgress progress;
    RecordingChecks checks;
    TransferOutcome outcome = TransferOutcome::Failed;
    Bytes block;

    explicit ReadTransfer(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults = {});
    ReadTransfer& Run();
    std::string LastStatus() const { return progress.Reports().LastStatus(); }
};

// One write through the transfer sequence, to a simulated device that holds
// deviceSize zeros.
struct WriteTransfer {
    SimulatedConnection connection;
    RecordingProgress progress;
    RecordingChecks checks;
    TransferOutcome outcome = TransferOutcome::Failed;

    explicit WriteTransfer(std::size_t deviceSize, const std::vector<sim::Fault>& faults = {});
    WriteTransfer& Run(const Bytes& block);
    std::size_t Saves() { return connection.Device().Requests('S').size(); }
    std::string LastStatus() const { return progress.Reports().LastStatus(); }
};
