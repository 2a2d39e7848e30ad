#pragma once

#include "TransferProgress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class SerialPortError;
class ZqProtocolo;

// What the caller of a transfer decides while it runs. Either may be left
// empty: never stop, accept every device.
struct TransferChecks {
    // Asked before each exchange: true ends the run there, nothing more is
    // sent.
    std::function<bool()> stopRequested;
    // Given the device once the identification check passed: false refuses
    // it before anything else is sent.
    std::function<bool(const DeviceIdentity&)> accept;
};

// The sequences of exchanges the tool makes with a device, each reporting
// its steps to a progress. Each begins with the identification check: the
// device must answer, be of a model this tool configures and use a block
// layout it knows; then the caller's check may refuse it. An error raised
// during a step ends the run as a failure of that step.
class Transfer {
public:
    // The protocol and the progress are borrowed and must outlive the transfer.
    Transfer(ZqProtocolo& protocolo, TransferProgress& progress, TransferChecks checks = {});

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
    // What ended the last run, when it failed.
    const std::optional<TransferFailure>& Failure() const { return failure_; }

private:
    TransferOutcome Run(const std::function<TransferOutcome()>& steps);
    // Ends the run, unless the device may be worked on.
    std::optional<TransferOutcome> CheckDevice();
    TransferOutcome ReadAll(std::vector<std::uint8_t>& bloco);
    TransferOutcome WriteAll(std::span<const std::uint8_t> bloco);
    TransferOutcome Save();

    // A step begins: reported, and the step a failure belongs to from here on.
    void BeginStep(TransferStep step);
    void BeginCount(TransferStep step, std::uint32_t maximum);
    bool StopRequested() const;
    TransferOutcome Fail(FailureKind kind, std::string cause = {}, std::optional<PortFault> port = {});
    TransferOutcome PortFailed(const SerialPortError& error);
    // The command set's last exchange failed.
    TransferOutcome ExchangeFailed();
    TransferOutcome Finish();

    ZqProtocolo& protocolo_;
    TransferProgress& progress_;
    TransferChecks checks_;
    DeviceIdentity identity_;
    TransferStep step_ = TransferStep::Identifying;
    // The address of the piece being read or written.
    std::optional<std::uint32_t> address_;
    std::optional<TransferFailure> failure_;
};
