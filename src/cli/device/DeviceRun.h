#pragma once

#include "cli/device/ConsoleProgress.h"
#include "cli/device/StopPoint.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"
#include "history/WriteOutcome.h"
#include "protocol/DeviceConnection.h"
#include "protocol/FrameTrace.h"
#include "transfer/DeviceIdentity.h"
#include "transfer/TransferOutcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Transfer;

// The device on the chosen port for one command: the port opened for it,
// the shared sequences run with their progress on standard error, and each
// failure, refusal or interruption told there and ending the command with
// its exit status (raised as RunEnded); with --json a failure also puts its
// error object on standard output, and with --trace every frame goes to
// standard error. The port is closed as usual however the run ends.
class DeviceRun {
public:
    // Why the command refuses a device, right after its identification.
    struct Refusal {
        std::string message;
        int status;
    };
    using Check = std::function<std::optional<Refusal>(const DeviceIdentity&)>;

    // Opens the invocation's port; one that cannot be opened ends the run.
    DeviceRun(const Invocation& invocation, CliEnvironment& env);
    // Works on a connection already open, whose owner traces its frames and
    // closes it: the run borrows it.
    DeviceRun(DeviceConnection& connection, const Invocation& invocation, CliEnvironment& env);
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // The identification check alone.
    DeviceIdentity Identify(const Check& check = {});
    // The whole block.
    std::vector<std::uint8_t> Read(const Check& check = {});
    // The whole block, then the save.
    void Write(std::span<const std::uint8_t> block, const Check& check = {});
    // The restart request, unless a stop was asked first. A device that does
    // not confirm it ends the run with the restart-unconfirmed status, a
    // port that fails with the failure status.
    void Restart();

    // Ends the run when a stop was asked, before a step of the tool's own.
    void StopHere(StopPoint::Step step);
    // Added to what an interruption says, e.g. that no file was written.
    void SetStopNote(std::string note) { stopNote_ = std::move(note); }
    // A line of its own on standard error.
    void Say(const std::string& text) { progress_.Say(text); }
    // Says why the run ends, keeps it as Ending() and ends it with the status.
    [[noreturn]] void End(const std::string& text, int status);
    // What was said about why the run ended (the failed step's text and its
    // cause, a refusal, where it stopped); empty while it goes on.
    const std::string& Ending() const { return ending_; }
    // Releases the port, e.g. before the results are printed; a borrowed
    // one stays its owner's.
    void Close() noexcept
    {
        if (own_)
            own_->Close();
    }

    // What the device reported at the last identification.
    const DeviceIdentity& Identity() const { return identity_; }
    // The device was identified and read on this connection already, by a
    // check of the caller's own: what it reported.
    void Identified(const DeviceIdentity& identity) { identity_ = identity; }
    // How the write went so far, or how it ended: saved or not, the restart,
    // the failed step, and why the run ended where it did.
    WriteOutcome WriteEnding() const;

private:
    void Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps);
    void Conclude(TransferOutcome outcome, const Transfer& transfer, const std::optional<Refusal>& refusal);
    [[noreturn]] void Failed(const TransferFailure& failure);
    [[noreturn]] void Interrupted(StopPoint point);
    // Where no port was given and the default one did not open or nothing
    // answered on it: how to find the device's port.
    void SuggestProbe();
    StopPoint Where() const;
    StopPoint PointAt(StopPoint::Step step) const;

    CliEnvironment& env_;
    bool json_;
    std::string port_;
    bool portByDefault_;
    ConsoleProgress progress_;
    FrameTrace trace_;
    std::optional<DeviceConnection> own_;
    DeviceConnection& connection_;
    DeviceIdentity identity_;
    bool saved_ = false;
    RestartResult restart_ = RestartResult::NotAsked;
    std::optional<TransferFailure> failure_;
    bool refused_ = false;
    std::string stopNote_;
    std::string ending_;
};
