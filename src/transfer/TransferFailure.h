#pragma once

#include "DeviceIdentity.h"
#include "TransferStep.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/ExchangeFailure.h"

#include <cstdint>
#include <optional>
#include <string>

// What ended a transfer in failure.
enum class FailureKind {
    // The command set gave up on an exchange; the failure's exchange says why.
    ExchangeFailed,
    // The device answered with a model this tool does not configure.
    UnknownModel,
    // The device answered with a block layout of 2 or more.
    UnsupportedLayout,
    // Writing: the device now reports another size than the block's.
    SizeChanged,
    // Reading: the device reports a size beyond what the progress can count.
    SizeTooLarge,
    // The port raised an error (an adapter pulled out); cause is its text.
    PortFailed,
    // Another error was raised (a failed allocation); cause is its text.
    Raised,
};

// The step that failed and why, for every view to tell in its own words.
struct TransferFailure {
    TransferStep step = TransferStep::Identifying;
    FailureKind kind = FailureKind::ExchangeFailed;
    // ExchangeFailed: the command set's reason.
    std::optional<ExchangeFailure> exchange;
    // PortFailed, Raised: the error's own text.
    std::string cause;
    // PortFailed: the port's error.
    std::optional<PortFault> port;
    // The piece's address when a read or a write was under way.
    std::optional<std::uint32_t> address;
    // What the device answered to the last identification: an unknown
    // model, a layout or a size that ended the transfer is told from it.
    DeviceIdentity identified;
};

// The save request may have reached the device: the failure came at the
// save step, where a reply that is missing or garbled on the line says
// nothing of whether the device saved. Its configuration may be the new
// one.
inline bool SaveMayHaveHappened(const TransferFailure& failure)
{
    return failure.step == TransferStep::Saving;
}
