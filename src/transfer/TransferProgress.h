#pragma once

// What a transfer tells while it runs and when it ends: its steps, the
// device it identified, how it ended and why it failed, and the progress
// that hears it on the thread that runs it.

#include "platform/serial/SerialPortError.h"
#include "protocol/ExchangeFailure.h"

#include <cstdint>
#include <optional>
#include <string>

// The steps of a transfer, in the order they come.
enum class TransferStep { Identifying, Reading, Writing, Saving };

// What a device reports on identification; texts in UTF-8.
struct DeviceIdentity {
    std::string Modelo;
    std::string Versao;
    std::uint8_t VersaoConfig = 0;
    std::uint32_t Tamanho = 0;
};

// How a transfer ended.
enum class TransferOutcome {
    // Reported as done to the progress.
    Done,
    // Reported as failed, after the failed step's status text.
    Failed,
    // The caller refused the identified device; nothing was reported.
    Refused,
    // The caller asked to stop before an exchange; nothing was reported.
    Stopped,
};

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

// What a transfer reports to, on the thread that runs it. Every run that is
// neither refused nor stopped ends in exactly one of Failed or Done.
class TransferProgress {
public:
    // A step begins.
    virtual void Step(TransferStep step) = 0;
    virtual void Maximum(int value) = 0;
    virtual void Position(int value) = 0;
    virtual void Failed(const TransferFailure& failure) = 0;
    virtual void Done() = 0;

protected:
    ~TransferProgress() = default;
};

// Shows nothing: for checks whose findings are their result.
class SilentProgress final : public TransferProgress {
public:
    void Step(TransferStep) override {}
    void Maximum(int) override {}
    void Position(int) override {}
    void Failed(const TransferFailure&) override {}
    void Done() override {}
};
