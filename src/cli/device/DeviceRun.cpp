#include "cli/device/DeviceRun.h"

#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/output/ErrorJson.h"
#include "files/JsonFields.h"
#include "messages/FailureCause.h"
#include "messages/PortErrorText.h"
#include "messages/TransferTexts.h"
#include "platform/serial/SerialPortError.h"
#include "text/PrintableText.h"
#include "transfer/Transfer.h"

namespace {

FrameTrace TraceOf(const CliEnvironment& env, ConsoleProgress& progress)
{
    auto sink = [&progress](const std::string& line) { progress.Interject(line); };
    return env.traceOrigin ? FrameTrace(sink, *env.traceOrigin) : FrameTrace(sink);
}

StopPoint::Step StopStep(TransferStep step)
{
    switch (step) {
    case TransferStep::Identifying:
        return StopPoint::Step::Identifying;
    case TransferStep::Reading:
        return StopPoint::Step::Reading;
    case TransferStep::Writing:
        return StopPoint::Step::Writing;
    case TransferStep::Saving:
        return StopPoint::Step::Saving;
    }
    return StopPoint::Step::Identifying;
}

}

DeviceRun::DeviceRun(const Invocation& invocation, CliEnvironment& env)
    : env_(env)
    , json_(invocation.json)
    , port_(invocation.port)
    , portByDefault_(invocation.portByDefault)
    , progress_(env)
    , trace_(TraceOf(env, progress_))
    , own_(std::in_place, invocation.port)
    , connection_(*own_)
{
    if (invocation.trace)
        connection_.Link().SetObserver(&trace_);
    try {
        connection_.Open();
    } catch (const SerialPortError& e) {
        const std::string failure = PortOpenFailure(e.Fault());
        const std::string hint = PortHint(e.Fault());
        progress_.Say(invocation.port + ": " + failure);
        progress_.Say(invocation.port + ": " + hint);
        SuggestProbe();
        if (json_)
            env_.out << JsonText(OpenErrorJson(failure + ": " + hint));
        throw RunEnded(ExitStatus::Failure);
    }
}

DeviceRun::DeviceRun(DeviceConnection& connection, const Invocation& invocation, CliEnvironment& env)
    : env_(env)
    , json_(invocation.json)
    , progress_(env)
    , trace_(TraceOf(env, progress_))
    , connection_(connection)
{
}

DeviceRun::~DeviceRun()
{
    progress_.ClearLine();
}

DeviceIdentity DeviceRun::Identify(const Check& check)
{
    Run(check, [](Transfer& transfer) { return transfer.Identify(); });
    return identity_;
}

std::vector<std::uint8_t> DeviceRun::Read(const Check& check)
{
    std::vector<std::uint8_t> block;
    Run(check, [&](Transfer& transfer) { return transfer.Read(block); });
    return block;
}

void DeviceRun::Write(std::span<const std::uint8_t> block, const Check& check)
{
    Run(check, [&](Transfer& transfer) { return transfer.Write(block); });
    saved_ = true;
    progress_.Say("Configurações salvas no equipamento.");
}

void DeviceRun::Restart()
{
    StopHere(StopPoint::Step::Restarting);
    bool confirmed = false;
    try {
        confirmed = connection_.Protocolo().Reiniciar();
    } catch (const SerialPortError& e) {
        // The port itself failed: a failure like any other, not a device
        // that kept silent.
        restart_ = RestartResult::PortFailed;
        const std::string failed = std::string(saved_ ? "As configurações foram salvas, mas a" : "A")
            + " porta falhou durante o pedido de reinício.";
        progress_.Say(failed);
        ending_ = failed + " ";
        End("Causa: " + PortFailure(e.Fault()), ExitStatus::Failure);
    }
    restart_ = confirmed ? RestartResult::Confirmed : RestartResult::Unconfirmed;
    if (confirmed) {
        progress_.Say("Equipamento reiniciado.");
        return;
    }
    End(std::string(saved_ ? "As configurações foram salvas, mas o" : "O")
            + " equipamento não confirmou o reinício; ele pode já estar reiniciando.",
        ExitStatus::RestartUnconfirmed);
}

void DeviceRun::End(const std::string& text, int status)
{
    progress_.Say(text);
    ending_ += text;
    throw RunEnded(status);
}

void DeviceRun::StopHere(StopPoint::Step step)
{
    if (env_.stopRequested())
        Interrupted(PointAt(step));
}

void DeviceRun::Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps)
{
    std::optional<Refusal> refusal;
    const auto accept = [&](const DeviceIdentity& identity) {
        if (check)
            refusal = check(identity);
        return !refusal;
    };
    Transfer transfer(connection_.Protocolo(), progress_, { env_.stopRequested, accept });
    const TransferOutcome outcome = steps(transfer);
    identity_ = transfer.Identity();
    Conclude(outcome, transfer, refusal);
}

void DeviceRun::Conclude(TransferOutcome outcome, const Transfer& transfer, const std::optional<Refusal>& refusal)
{
    switch (outcome) {
    case TransferOutcome::Done:
        return;
    case TransferOutcome::Failed:
        Failed(*transfer.Failure());
    case TransferOutcome::Refused:
        refused_ = true;
        End(refusal->message, refusal->status);
    case TransferOutcome::Stopped:
        Interrupted(Where());
    }
}

// The failed step's text is out already; why it failed follows.
void DeviceRun::Failed(const TransferFailure& failure)
{
    failure_ = failure;
    ending_ = StatusText(failure);
    if (const std::string line = CauseLine(failure); !line.empty()) {
        progress_.Say(line);
        ending_ += " " + line;
    }
    // Nothing answered on the port, or it failed: maybe not the device's.
    if (failure.step == TransferStep::Identifying
        && (failure.kind == FailureKind::ExchangeFailed || failure.kind == FailureKind::PortFailed))
        SuggestProbe();
    if (SaveMayHaveHappened(failure)) {
        const std::string unknown = "O pedido para salvar foi enviado, mas a resposta não chegou inteira: o "
                                    "equipamento pode ter salvo as novas configurações. Leia-o de novo (kv38t show) "
                                    "para saber o que ele tem.";
        progress_.Say(unknown);
        ending_ += " " + unknown;
    }
    if (json_)
        env_.out << JsonText(TransferErrorJson(failure));
    throw RunEnded(SaveMayHaveHappened(failure) ? ExitStatus::SaveUnconfirmed : ExitStatus::Failure);
}

void DeviceRun::SuggestProbe()
{
    if (portByDefault_)
        progress_.Say("Nenhuma porta foi dada com -p, e a padrão (" + Printable(port_)
                      + ") não serviu: kv38t ports --probe mostra em que porta um equipamento responde; dê essa "
                        "porta com -p PORTA.");
}

void DeviceRun::Interrupted(StopPoint point)
{
    End(point.Describe(), ExitStatus::Interrupted);
}

WriteOutcome DeviceRun::WriteEnding() const
{
    WriteOutcome outcome;
    outcome.restart = restart_;
    outcome.failure = failure_;
    if (saved_)
        outcome.result = WriteResult::Saved;
    else if (failure_)
        outcome.result = SaveMayHaveHappened(*failure_) ? WriteResult::MaybeSaved : WriteResult::Failed;
    else if (refused_)
        outcome.result = WriteResult::Refused;
    // Why the run ended, in its own words, where neither the failed step nor
    // the restart says it already: a stop, a refusal, a verification.
    if (!failure_ && restart_ == RestartResult::NotAsked)
        outcome.note = ending_;
    return outcome;
}

// Where the transfer stopped, from its last report: it stops only before an
// exchange, after the status of the step that exchange belongs to.
StopPoint DeviceRun::Where() const
{
    StopPoint point = PointAt(StopStep(progress_.LastStep()));
    point.done = progress_.PositionReached();
    point.total = progress_.MaximumReported();
    return point;
}

StopPoint DeviceRun::PointAt(StopPoint::Step step) const
{
    StopPoint point;
    point.step = step;
    point.saved = saved_;
    point.note = stopNote_;
    return point;
}
