/*
 * Runs the steps of a command on one device and turns however they end into a RunEnded with the
 * exit status. The constructor opens the port; each step then goes through Guarded, which hands a
 * WorkEnded to Ended to choose the status. Texts go to standard error through progress_, while
 * error JSON, when asked for, goes to env_.out.
 */
#include "cli/device/DeviceRun.h"

#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/output/ErrorJson.h"
#include "files/JsonFields.h"
#include "messages/PortErrorText.h"
#include "platform/serial/SerialPortError.h"
#include "text/PrintableText.h"

namespace {

// The sink keeps a reference to progress, which must outlive the trace.
FrameTrace TraceOf(const CliEnvironment& env, ConsoleProgress& progress)
{
    auto sink = [&progress](const std::string& line) { progress.Interject(line); };
    return env.traceOrigin ? FrameTrace(sink, *env.traceOrigin) : FrameTrace(sink);
}

}

DeviceRun::DeviceRun(const std::string& port, const Options& options, CliEnvironment& env)
    : env_(env)
    , port_(port)
    , options_(options)
    , progress_(env)
    , trace_(TraceOf(env, progress_))
    , connection_(port)
    , work_(connection_.Protocolo(), progress_, env.stopRequested)
{
    // Set before the port opens, so that the trace misses no frame.
    if (options.trace)
        connection_.Link().SetObserver(&trace_);
    try {
        connection_.Open();
    } catch (const SerialPortError& e) {
        const std::string failure = PortOpenFailure(e.Fault());
        const std::string hint = PortHint(e.Fault());
        progress_.Say(port + ": " + failure);
        progress_.Say(port + ": " + hint);
        SuggestProbe();
        if (options_.json)
            env_.out << JsonText(OpenErrorJson(failure + ": " + hint));
        // Leaving the constructor this way means that the destructor does not run; Say has already
        // cleared the line.
        throw RunEnded(ExitStatus::Failure);
    }
}

DeviceRun::~DeviceRun()
{
    progress_.ClearLine();
}

// The return type follows the step's, so steps with and without a result share this. Nothing is
// returned after the catch because Ended always throws; if it came back, a step with a result
// would run off the end of the function.
template <typename Step>
auto DeviceRun::Guarded(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const WorkEnded& ended) {
        Ended(ended);
    }
}

DeviceIdentity DeviceRun::Identify(const Check& check)
{
    return Guarded([&] { return work_.Identify(check); });
}

std::vector<std::uint8_t> DeviceRun::Read(const Check& check)
{
    return Guarded([&] { return work_.Read(check); });
}

void DeviceRun::Write(std::span<const std::uint8_t> block, const Check& check)
{
    Guarded([&] { work_.Write(block, check); });
}

void DeviceRun::Verify(std::span<const std::uint8_t> written, std::vector<std::uint8_t>& readBack)
{
    Guarded([&] { work_.Verify(written, readBack); });
}

void DeviceRun::Verify(std::span<const std::uint8_t> written)
{
    std::vector<std::uint8_t> readBack;
    Verify(written, readBack);
}

void DeviceRun::Restart()
{
    Guarded([&] { work_.Restart(); });
}

void DeviceRun::StopHere(StopPoint::Own step)
{
    Guarded([&] { work_.StopHere(step); });
}

// Does not return. The status is stored first because work_.End may itself throw a WorkEnded of
// kind Ended, for which Ended uses endStatus_; the last throw serves when it returns normally. A
// stop during work_.End still gives Interrupted.
void DeviceRun::End(const std::string& text, int status)
{
    endStatus_ = status;
    Guarded([&] { work_.End(text); });
    throw RunEnded(status);
}

void DeviceRun::Ended(const WorkEnded& ended)
{
    switch (ended.What()) {
    case WorkEnded::Kind::Failed: {
        // Relies on work_ holding a failure whenever the kind is Failed.
        const TransferFailure& failure = *work_.Failure();
        // Nothing answered on the port, or it failed: maybe not the device's.
        if (failure.step == TransferStep::Identifying
            && (failure.kind == FailureKind::ExchangeFailed || failure.kind == FailureKind::PortFailed))
            SuggestProbe();
        if (options_.json)
            env_.out << JsonText(TransferErrorJson(failure));
        // Where the device may already have saved, the status says so, to set it apart from a
        // plain failure.
        throw RunEnded(SaveMayHaveHappened(failure) ? ExitStatus::SaveUnconfirmed : ExitStatus::Failure);
    }
    case WorkEnded::Kind::Refused:
        throw RunEnded(ended.BadInput() ? ExitStatus::Usage : ExitStatus::Failure);
    case WorkEnded::Kind::Stopped:
        throw RunEnded(ExitStatus::Interrupted);
    case WorkEnded::Kind::RestartUnconfirmed:
        throw RunEnded(ExitStatus::RestartUnconfirmed);
    case WorkEnded::Kind::VerificationFailed:
    case WorkEnded::Kind::RestartPortFailed:
        throw RunEnded(ExitStatus::Failure);
    case WorkEnded::Kind::Ended:
        throw RunEnded(endStatus_);
    }
    // Keeps the promise to Guarded that this never returns, even for a kind without a case above.
    throw RunEnded(ExitStatus::Failure);
}

void DeviceRun::SuggestProbe()
{
    // A port that the user chose gets no such advice.
    if (options_.portByDefault)
        progress_.Say("Nenhuma porta foi dada com -p, e a padrão (" + Printable(port_)
                      + ") não serviu: kv38t ports --probe mostra em que porta um equipamento responde; dê essa "
                        "porta com -p PORTA.");
}
