#pragma once

#include "cli/device/ConsoleProgress.h"
#include "cli/invocation/CliEnvironment.h"
#include "device/DeviceWork.h"
#include "protocol/DeviceConnection.h"
#include "protocol/FrameTrace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The device on a command's port, on the console: the port opened for the
// command, the work on the device with its progress on standard error, and
// every way the work ends before its end ending the command with its exit
// status (raised as RunEnded); with --json a failure also puts its error
// object on standard output, and with --trace every frame goes to standard
// error. The port is closed as usual however the run ends.
class DeviceRun {
public:
    struct Options {
        bool json = false;
        bool trace = false;
        // No port was given: the port is the platform's default.
        bool portByDefault = false;
    };
    using Refusal = DeviceWork::Refusal;
    using Check = DeviceWork::Check;

    // Opens the port; one that cannot be opened ends the run.
    DeviceRun(const std::string& port, const Options& options, CliEnvironment& env);
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // The identification check alone.
    DeviceIdentity Identify(const Check& check = {});
    // The whole block.
    std::vector<std::uint8_t> Read(const Check& check = {});
    // The whole block, then the save.
    void Write(std::span<const std::uint8_t> block, const Check& check = {});
    // After the save: the block read back and compared with the one
    // written; a difference is told, with what differs, and ends the run as
    // a failure. readBack holds what was read either way.
    void Verify(std::span<const std::uint8_t> written, std::vector<std::uint8_t>& readBack);
    void Verify(std::span<const std::uint8_t> written);
    // The restart request, unless a stop was asked first. A device that does
    // not confirm it ends the run with the restart-unconfirmed status, a
    // port that fails with the failure status.
    void Restart();

    // Ends the run when a stop was asked, before a step of the tool's own.
    void StopHere(StopPoint::Own step);
    // Added to what an interruption says, e.g. that no file was written.
    void SetStopNote(std::string note) { work_.SetStopNote(std::move(note)); }
    // A line of its own on standard error.
    void Say(const std::string& text) { progress_.Say(text); }
    // Says why the run ends, keeps it as Ending() and ends it with the status.
    [[noreturn]] void End(const std::string& text, int status);
    // What was said about why the run ended (the failed step's text and its
    // cause, a refusal, where it stopped); empty while it goes on.
    const std::string& Ending() const { return work_.Ending(); }
    // Releases the port, e.g. before the results are printed.
    void Close() noexcept { connection_.Close(); }

    // What the device reported at the last identification.
    const DeviceIdentity& Identity() const { return work_.Identity(); }
    // How the write went so far, or how it ended: saved or not, the restart,
    // the failed step, and why the run ended where it did.
    WriteOutcome Outcome() const { return work_.Outcome(); }

private:
    // Runs a step of the work; where the work ends, the run ends with the
    // status that tells it.
    template <typename Step>
    auto Guarded(Step step) -> decltype(step());
    [[noreturn]] void Ended(const WorkEnded& ended);
    // Where no port was given and the default one did not open or nothing
    // answered on it: how to find the device's port.
    void SuggestProbe();

    CliEnvironment& env_;
    std::string port_;
    Options options_;
    ConsoleProgress progress_;
    FrameTrace trace_;
    DeviceConnection connection_;
    DeviceWork work_;
    // The status of an ending the command chose (End).
    int endStatus_ = 0;
};
