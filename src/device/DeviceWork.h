#pragma once

#include "history/WriteEnding.h"
#include "transfer/DeviceIdentity.h"
#include "transfer/TransferOutcome.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferStep.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Where a run stopped when it was asked to, and what the device's saved
// configuration went through by then.
struct StopPoint {
    // The tool's own steps, around a transfer's.
    enum class Own { Restarting, WritingFile, Probing };

    std::variant<TransferStep, Own> step = TransferStep::Identifying;
    // Bytes read or written by then, of the block's size.
    int done = 0;
    int total = 0;
    // The device confirmed a save of this run.
    bool saved = false;
    // Probing: the port not yet asked.
    std::string port;
    // Added at the end, e.g. that no file was written.
    std::string note;

    // "Interrompido durante a gravação (128 de 300 bytes enviados); o que
    // foi enviado não foi salvo: a configuração salva no equipamento não mudou."
    std::string Describe() const;
};

class Transfer;
class ZqProtocolo;

// Whoever shows a piece of work on a device: the shared sequences' steps,
// and the lines the work tells a person in the tool's Portuguese (a failed
// step's cause, the save, the verification, the restart, a refusal, where a
// stop came), the same for kv38t and the windows. Called on the thread that
// runs the work.
class DeviceWorkView : public TransferProgress {
public:
    // A line for the person.
    virtual void Tell(const std::string& line) = 0;

protected:
    ~DeviceWorkView() = default;
};

// How a piece of work ended before its end. The view was told why.
class WorkEnded {
public:
    enum class Kind {
        // A step failed; the work's Outcome() holds the failure.
        Failed,
        // The device was refused after its identification.
        Refused,
        // A stop was asked before an exchange or a step of the caller's own.
        Stopped,
        // The block read back is not the one written.
        VerificationFailed,
        // The device did not confirm the restart; it may be restarting.
        RestartUnconfirmed,
        // The port failed during the restart request.
        RestartPortFailed,
        // The caller ended the work, for a reason of its own.
        Ended,
    };

    WorkEnded(Kind kind, bool badInput = false)
        : kind_(kind)
        , badInput_(badInput)
    {
    }

    Kind What() const { return kind_; }
    // Refused: the device does not suit what the person gave (another
    // variant's parameters), rather than the device being the wrong one.
    bool BadInput() const { return badInput_; }

private:
    Kind kind_;
    bool badInput_;
};

// One piece of work on a device, on a connection whose owner opened it: the
// shared sequences run with their progress to a view, and every way the
// work ends before its end told there and raised as WorkEnded. What the
// device reported and how a write went so far stay known, for the history
// and the report, however the work ends.
class DeviceWork {
public:
    // Why a caller refuses a device right after its identification; badInput
    // where it does not suit what the person gave.
    struct Refusal {
        std::string reason;
        bool badInput = false;
    };
    using Check = std::function<std::optional<Refusal>(const DeviceIdentity&)>;

    // The protocol and the view are borrowed and must outlive the work.
    DeviceWork(ZqProtocolo& protocolo, DeviceWorkView& view, std::function<bool()> stopRequested);

    // The identification check alone.
    DeviceIdentity Identify(const Check& check = {});
    // The whole block.
    std::vector<std::uint8_t> Read(const Check& check = {});
    // The whole block, then the save.
    void Write(std::span<const std::uint8_t> block, const Check& check = {});
    // The block read back from the same device and compared with the one
    // written; a difference ends the work, naming what differs. readBack
    // holds what was read either way.
    void Verify(std::span<const std::uint8_t> written, std::vector<std::uint8_t>& readBack);
    // The restart request, unless a stop was asked first.
    void Restart();

    // Refuses a device that is not the one read before (another model,
    // layout or block size): nothing is written to it.
    static Check SameDevice(const DeviceIdentity& read);

    // Ends the work when a stop was asked, before a step of the caller's own.
    void StopHere(StopPoint::Own step);
    // Added to what a stop tells, e.g. that no file was written.
    void SetStopNote(std::string note) { stopNote_ = std::move(note); }
    // Tells the line, keeps it as why the work ended and ends it.
    [[noreturn]] void End(const std::string& line);

    // What the device reported at the last identification.
    const DeviceIdentity& Identity() const { return identity_; }
    // The device was identified and read on this connection already, by a
    // check of the caller's own: what it reported.
    void Identified(const DeviceIdentity& identity) { identity_ = identity; }
    // How the write went so far, or how it ended: its ending, the restart,
    // the failed step, and why the work ended where it did.
    WriteOutcome Outcome() const;
    // What ended the work in failure, where a step failed.
    const std::optional<TransferFailure>& Failure() const { return failure_; }
    // What was told of why the work ended (the failed step's text and its
    // cause, a refusal, where it stopped); empty while it goes on.
    const std::string& Ending() const { return ending_; }

private:
    void Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps);
    [[noreturn]] void Failed(const TransferFailure& failure);
    [[noreturn]] void EndWith(WorkEnded::Kind kind, const std::string& line, bool badInput = false);
    StopPoint PointAt(std::variant<TransferStep, StopPoint::Own> step) const;
    WriteEnding EndingSoFar() const;

    ZqProtocolo& protocolo_;
    DeviceWorkView& view_;
    std::function<bool()> stopRequested_;
    DeviceIdentity identity_;
    bool saved_ = false;
    RestartResult restart_ = RestartResult::NotAsked;
    std::optional<TransferFailure> failure_;
    bool refused_ = false;
    std::optional<WorkEnded::Kind> endedAs_;
    std::string stopNote_;
    std::string ending_;
};
