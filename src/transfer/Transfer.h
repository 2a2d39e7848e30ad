#pragma once

#include "DeviceIdentity.h"
#include "TransferOutcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TransferProgress;
class ZqProtocolo;

// The sequences of exchanges the tool makes with a device, each reporting
// to a progress. Each begins with the identification check: the device must
// answer, be of a model this tool configures and use a block layout it
// knows. An error raised by the port during a step ends the run as a failure
// of that step.
class Transfer {
public:
    // Both are borrowed and must outlive the transfer.
    Transfer(ZqProtocolo& protocolo, TransferProgress& progress);

    // The identification check alone.
    TransferOutcome Identify();
    // The whole block into bloco, in the pieces the device chooses: exactly
    // the reported size once complete. The block grows with the pieces; a
    // failed read leaves the pieces that arrived, followed by the zeroed
    // room of the piece asked for.
    TransferOutcome Read(std::vector<std::uint8_t>& bloco);
    // The whole block in pieces of 128 bytes from address 0, then the save
    // request. A device that now reports another size than the block's gets
    // nothing.
    TransferOutcome Write(std::span<const std::uint8_t> bloco);

    // What the device reported at the last identification that succeeded.
    const DeviceIdentity& Identity() const { return identity_; }

private:
    TransferOutcome Run(const std::function<TransferOutcome()>& steps);
    // Ends the run, unless the device may be worked on.
    std::optional<TransferOutcome> CheckDevice();
    TransferOutcome ReadAll(std::vector<std::uint8_t>& bloco);
    TransferOutcome WriteAll(std::span<const std::uint8_t> bloco);
    TransferOutcome Save();

    // The failure text a raised error is reported with from here on.
    void BeginStep(std::string_view failureText) { stepFailure_ = failureText; }
    void Begin(std::string_view status, std::uint32_t maximum);
    TransferOutcome Fail(std::string_view text, const std::string& cause = {});
    TransferOutcome Finish();

    ZqProtocolo& protocolo_;
    TransferProgress& progress_;
    DeviceIdentity identity_;
    std::string_view stepFailure_;
};
