/*
 * Runs identification, read, write, verification and restart on one device, and turns failures,
 * refusals and stops into lines for the view and a thrown WorkEnded. Transfers go through Run,
 * which builds a new Transfer for each call, while Restart asks the protocol directly. The
 * identity, the saved flag, the restart result, the failure and the ending text are shared by the
 * methods and recorded before the throw, so Outcome and Ending can still be asked after it is
 * caught. Verify relies on the identity left by an earlier run.
 */
#include "device/DeviceWork.h"

#include "device/BlockComparison.h"
#include "messages/FailureCause.h"
#include "messages/PortErrorText.h"
#include "messages/TransferTexts.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/Protocolo.h"
#include "transfer/Transfer.h"

namespace {

std::string Of(int done, int total)
{
    return std::to_string(done) + " de " + std::to_string(total) + " bytes";
}

std::string Where(TransferStep step, int done, int total)
{
    switch (step) {
    case TransferStep::Identifying:
        return "antes da identificação do equipamento";
    case TransferStep::Reading:
        return "durante a leitura (" + Of(done, total) + " lidos)";
    case TransferStep::Writing:
        // With no byte sent yet the stop came before the write, so no count is given.
        return done == 0 ? "antes de gravar" : "durante a gravação (" + Of(done, total) + " enviados)";
    case TransferStep::Saving:
        return "antes de salvar (o bloco inteiro foi enviado)";
    }
    return {};
}

std::string Where(StopPoint::Own step, const std::string& port)
{
    switch (step) {
    case StopPoint::Own::Restarting:
        return "antes de reiniciar o equipamento";
    case StopPoint::Own::WritingFile:
        return "antes de escrever o arquivo";
    case StopPoint::Own::Probing:
        return "antes de consultar " + port;
    }
    return {};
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
        // The counts belong to one step. Without the reset, a stop right after a step begins would
        // be told with the previous step's bytes.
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

// Verify decodes the written block with the layout of the device that answers the read, so model,
// layout and size must all match.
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
    // Run returns only when the transfer is done and throws otherwise, so the identity returned is
    // the one this call obtained.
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
    // Reached only when the transfer, save included, is done. From here on, stops, restart
    // messages and the ending speak of a saved configuration.
    saved_ = true;
    view_.Tell("Configurações salvas no equipamento.");
}

void DeviceWork::Verify(std::span<const std::uint8_t> written, std::vector<std::uint8_t>& readBack)
{
    // Assigned before the comparison, so the caller keeps the block even when a difference throws.
    // If the read itself ends the work, readBack stays as it was.
    readBack = Read(SameDevice(identity_));
    const auto differences = CompareBlocks(identity_.Modelo, identity_.VersaoConfig, written, readBack);
    if (differences.empty()) {
        view_.Tell("Verificação: o equipamento devolve o que foi gravado.");
        return;
    }
    EndWith(WorkEnded::Kind::VerificationFailed,
            "Verificação falhou: o equipamento não devolve o que foi gravado (" + DifferencesText(differences) + ").");
}

void DeviceWork::Restart()
{
    // Outside the try and before the request: a stop here leaves restart_ at NotAsked, so Outcome
    // gives the stop's text as its note.
    StopHere(StopPoint::Own::Restarting);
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
        // EndWith appends to ending_, so this first sentence and the cause are kept together,
        // though the view is told them as two lines.
        ending_ = failed + " ";
        EndWith(WorkEnded::Kind::RestartPortFailed, "Causa: " + PortFailure(e.Fault()));
    }
    // Set before EndWith throws, because EndingSoFar derives the ending of a saved write from it.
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
    // The identity is captured by copy: Verify passes identity_, which Run overwrites once the
    // transfer returns.
    return [read](const DeviceIdentity& now) -> std::optional<Refusal> {
        if (SameKind(now, read))
            return std::nullopt;
        return Refusal { "O equipamento mudou entre a leitura e a gravação; nada foi gravado." };
    };
}

void DeviceWork::StopHere(StopPoint::Own step)
{
    // An empty stopRequested_ means the work cannot be stopped here; calling it untested would
    // throw.
    if (stopRequested_ && stopRequested_())
        EndWith(WorkEnded::Kind::Stopped, PointAt(step).Describe());
}

void DeviceWork::End(const std::string& line)
{
    EndWith(WorkEnded::Kind::Ended, line);
}

// The common way out for everything but a failed step. Line and kind are stored before the throw,
// since nothing after it runs; the line is appended so that text a caller put in ending_ first is
// kept.
void DeviceWork::EndWith(WorkEnded::Kind kind, const std::string& line, bool badInput)
{
    view_.Tell(line);
    ending_ += line;
    endedAs_ = kind;
    throw WorkEnded(kind, badInput);
}

void DeviceWork::Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps)
{
    // Kept outside the lambda because the transfer learns only yes or no, while the Refused case
    // below needs the reason and badInput. An empty check accepts the device.
    std::optional<Refusal> refusal;
    const auto accept = [&](const DeviceIdentity& identity) {
        if (check)
            refusal = check(identity);
        return !refusal;
    };
    Tracked tracked(view_);
    Transfer transfer(protocolo_, tracked, { stopRequested_, accept });
    const TransferOutcome outcome = steps(transfer);
    // Copied before the switch, whose other cases throw, so Identity() is brought up to date after
    // a failure, refusal or stop too.
    identity_ = transfer.Identity();
    switch (outcome) {
    case TransferOutcome::Done:
        return;
    case TransferOutcome::Failed:
        // Failed and EndWith do not return, so these cases need no break.
        Failed(*transfer.Failure());
    case TransferOutcome::Refused:
        refused_ = true;
        EndWith(WorkEnded::Kind::Refused, refusal->reason, refusal->badInput);
    case TransferOutcome::Stopped: {
        // It stops only before an exchange, after the status of the step
        // that exchange belongs to.
        StopPoint point = PointAt(tracked.LastStep());
        // If the last reports were the Writing step, a maximum of 300 and position 128, the text
        // says "128 de 300 bytes enviados".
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
    // Replaces ending_ rather than adding to it. The status text is stored without being told, as
    // the view has it from the transfer; the lines below are both told and appended.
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
    endedAs_ = WorkEnded::Kind::Failed;
    // Thrown directly instead of through EndWith, which would tell the view a line again.
    throw WorkEnded(WorkEnded::Kind::Failed);
}

WriteOutcome DeviceWork::Outcome() const
{
    // Can be asked at any time, also while the work goes on; it changes nothing.
    WriteOutcome outcome;
    outcome.ending = EndingSoFar();
    outcome.restart = restart_;
    outcome.failure = failure_;
    // Why the work ended, in its own words, where neither the failed step
    // nor the restart says it already: a stop, a refusal, a verification.
    if (!failure_ && restart_ == RestartResult::NotAsked)
        outcome.note = ending_;
    return outcome;
}

WriteEnding DeviceWork::EndingSoFar() const
{
    // Without a confirmed save, a failure takes precedence over a refusal. Everything else is
    // Interrupted: a stop, an End by the caller, or work not ended yet.
    if (!saved_) {
        if (failure_)
            return EndingOfFailure(*failure_);
        return refused_ ? WriteEnding::Refused : WriteEnding::Interrupted;
    }
    if (!endedAs_)
        return WriteEnding::Saved;
    switch (*endedAs_) {
    case WorkEnded::Kind::VerificationFailed:
        return WriteEnding::SavedButDiffers;
    case WorkEnded::Kind::RestartUnconfirmed:
    case WorkEnded::Kind::RestartPortFailed:
        return EndingOfSaved(restart_);
    case WorkEnded::Kind::Failed:
    case WorkEnded::Kind::Refused:
    case WorkEnded::Kind::Stopped:
    case WorkEnded::Kind::Ended:
        // The save is confirmed but something later ended the work, such as a failed read during
        // Verify or a stop before Restart.
        break;
    }
    return WriteEnding::SavedThenFailed;
}

// Leaves done and total at 0; Run fills them in for a stop inside a transfer.
StopPoint DeviceWork::PointAt(std::variant<TransferStep, StopPoint::Own> step) const
{
    StopPoint point;
    point.step = step;
    point.saved = saved_;
    point.note = stopNote_;
    return point;
}

std::string StopPoint::Describe() const
{
    // The variant holds one of two types, so one of these pointers is set and the other null; the
    // conditions below test before dereferencing.
    const auto* transfer = std::get_if<TransferStep>(&step);
    const auto* own = std::get_if<Own>(&step);
    const std::string where = transfer ? Where(*transfer, done, total) : Where(*own, port);
    std::string state;
    // The order matters: saved is tested before the step, so a stop while reading back after a
    // save still says the new configuration was saved. Writing with 0 bytes done falls to the last
    // case, with 128 to the one before.
    if (own && *own == Own::Probing)
        state = "nenhum equipamento foi alterado";
    else if (saved)
        state = "as novas configurações foram salvas no equipamento, que não foi reiniciado";
    else if (transfer && (*transfer == TransferStep::Saving || (*transfer == TransferStep::Writing && done > 0)))
        state = "o que foi enviado não foi salvo: a configuração salva no equipamento não mudou";
    else
        state = "a configuração salva no equipamento não mudou";
    return "Interrompido " + where + "; " + state + (note.empty() ? "" : "; " + note) + ".";
}
