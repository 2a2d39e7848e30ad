#include "device/DeviceWork.h"

#include "device/BlockComparison.h"
#include "messages/FailureCause.h"
#include "messages/PortErrorText.h"
#include "messages/TransferTexts.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/Protocolo.h"
#include "transfer/Transfer.h"

namespace {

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

// Passes a transfer's reports on to the view, keeping the last step's and
// its count's, for where a stop came.
class Tracked final : public TransferProgress {
public:
    explicit Tracked(DeviceWorkView& view)
        : view_(view)
    {
    }

    void Step(TransferStep step) override
    {
        step_ = step;
        position_ = 0;
        maximum_ = 0;
        view_.Step(step);
    }
    void Maximum(int value) override
    {
        maximum_ = value;
        view_.Maximum(value);
    }
    void Position(int value) override
    {
        position_ = value;
        view_.Position(value);
    }
    void Failed(const TransferFailure& failure) override { view_.Failed(failure); }
    void Done() override { view_.Done(); }

    TransferStep LastStep() const { return step_; }
    int PositionReached() const { return position_; }
    int MaximumReported() const { return maximum_; }

private:
    DeviceWorkView& view_;
    TransferStep step_ = TransferStep::Identifying;
    int position_ = 0;
    int maximum_ = 0;
};

bool SameKind(const DeviceIdentity& a, const DeviceIdentity& b)
{
    return a.Modelo == b.Modelo && a.VersaoConfig == b.VersaoConfig && a.Tamanho == b.Tamanho;
}

}

DeviceWork::DeviceWork(ZqProtocolo& protocolo, DeviceWorkView& view, std::function<bool()> stopRequested)
    : protocolo_(protocolo)
    , view_(view)
    , stopRequested_(std::move(stopRequested))
{
}

DeviceIdentity DeviceWork::Identify(const Check& check)
{
    Run(check, [](Transfer& transfer) { return transfer.Identify(); });
    return identity_;
}

std::vector<std::uint8_t> DeviceWork::Read(const Check& check)
{
    std::vector<std::uint8_t> block;
    Run(check, [&](Transfer& transfer) { return transfer.Read(block); });
    return block;
}

void DeviceWork::Write(std::span<const std::uint8_t> block, const Check& check)
{
    Run(check, [&](Transfer& transfer) { return transfer.Write(block); });
    saved_ = true;
    view_.Tell("Configurações salvas no equipamento.");
}

void DeviceWork::Verify(std::span<const std::uint8_t> written, std::vector<std::uint8_t>& readBack)
{
    readBack = Read(SameDevice(identity_));
    const auto differences = CompareBlocks(identity_.Modelo, identity_.VersaoConfig, written, readBack);
    if (differences.empty()) {
        view_.Tell("Verificação: o equipamento devolve o que foi gravado.");
        return;
    }
    EndWith(WorkEnded::Kind::VerificationFailed, "Verificação falhou: o equipamento não devolve o que foi gravado ("
                                                     + DifferencesText(differences) + ").");
}

void DeviceWork::Restart()
{
    StopHere(StopPoint::Step::Restarting);
    bool confirmed = false;
    try {
        confirmed = protocolo_.Reiniciar();
    } catch (const SerialPortError& e) {
        // The port itself failed: a failure like any other, not a device
        // that kept silent.
        restart_ = RestartResult::PortFailed;
        const std::string failed = std::string(saved_ ? "As configurações foram salvas, mas a" : "A")
            + " porta falhou durante o pedido de reinício.";
        view_.Tell(failed);
        ending_ = failed + " ";
        EndWith(WorkEnded::Kind::RestartPortFailed, "Causa: " + PortFailure(e.Fault()));
    }
    restart_ = confirmed ? RestartResult::Confirmed : RestartResult::Unconfirmed;
    if (confirmed) {
        view_.Tell("Equipamento reiniciado.");
        return;
    }
    EndWith(WorkEnded::Kind::RestartUnconfirmed,
            std::string(saved_ ? "As configurações foram salvas, mas o" : "O")
                + " equipamento não confirmou o reinício; ele pode já estar reiniciando.");
}

DeviceWork::Check DeviceWork::SameDevice(const DeviceIdentity& read)
{
    return [read](const DeviceIdentity& now) -> std::optional<Refusal> {
        if (SameKind(now, read))
            return std::nullopt;
        return Refusal { "O equipamento mudou entre a leitura e a gravação; nada foi gravado." };
    };
}

void DeviceWork::StopHere(StopPoint::Step step)
{
    if (stopRequested_ && stopRequested_())
        EndWith(WorkEnded::Kind::Stopped, PointAt(step).Describe());
}

void DeviceWork::End(const std::string& line)
{
    EndWith(WorkEnded::Kind::Ended, line);
}

void DeviceWork::EndWith(WorkEnded::Kind kind, const std::string& line, bool badInput)
{
    view_.Tell(line);
    ending_ += line;
    throw WorkEnded(kind, badInput);
}

void DeviceWork::Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps)
{
    std::optional<Refusal> refusal;
    const auto accept = [&](const DeviceIdentity& identity) {
        if (check)
            refusal = check(identity);
        return !refusal;
    };
    Tracked tracked(view_);
    Transfer transfer(protocolo_, tracked, { stopRequested_, accept });
    const TransferOutcome outcome = steps(transfer);
    identity_ = transfer.Identity();
    switch (outcome) {
    case TransferOutcome::Done:
        return;
    case TransferOutcome::Failed:
        Failed(*transfer.Failure());
    case TransferOutcome::Refused:
        refused_ = true;
        EndWith(WorkEnded::Kind::Refused, refusal->reason, refusal->badInput);
    case TransferOutcome::Stopped: {
        // It stops only before an exchange, after the status of the step
        // that exchange belongs to.
        StopPoint point = PointAt(StopStep(tracked.LastStep()));
        point.done = tracked.PositionReached();
        point.total = tracked.MaximumReported();
        EndWith(WorkEnded::Kind::Stopped, point.Describe());
    }
    }
}

// The failed step's text is shown already; why it failed follows.
void DeviceWork::Failed(const TransferFailure& failure)
{
    failure_ = failure;
    ending_ = StatusText(failure);
    if (const std::string line = CauseLine(failure); !line.empty()) {
        view_.Tell(line);
        ending_ += " " + line;
    }
    if (SaveMayHaveHappened(failure)) {
        const std::string unknown = "O pedido para salvar foi enviado, mas a resposta não chegou inteira: o "
                                    "equipamento pode ter salvo as novas configurações. Leia-o de novo (kv38t show) "
                                    "para saber o que ele tem.";
        view_.Tell(unknown);
        ending_ += " " + unknown;
    }
    throw WorkEnded(WorkEnded::Kind::Failed);
}

WriteOutcome DeviceWork::Outcome() const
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
    // Why the work ended, in its own words, where neither the failed step
    // nor the restart says it already: a stop, a refusal, a verification.
    if (!failure_ && restart_ == RestartResult::NotAsked)
        outcome.note = ending_;
    return outcome;
}

StopPoint DeviceWork::PointAt(StopPoint::Step step) const
{
    StopPoint point;
    point.step = step;
    point.saved = saved_;
    point.note = stopNote_;
    return point;
}
