/*
 * Runs a command's exchanges with one device over a port that is opened on construction. Identify,
 * Read and Write pass their step to Run, which gives it a new Transfer, keeps the identity that
 * was read and lets Conclude either return or say why the work ended and throw RunEnded with the
 * exit status. Callers therefore go on only after success. A finished Write sets saved_, which
 * changes what Restart and a later interruption say.
 */
#include "DeviceRun.h"

#include "ExitStatus.h"
#include "PortHint.h"
#include "PrintableText.h"
#include "RunEnded.h"
#include "platform/serial/SerialPortError.h"
#include "transfer/StatusTexts.h"
#include "transfer/Transfer.h"

namespace {

// The step a transfer's status text begins.
StopPoint::Step StepOf(const std::string& status)
{
    if (status == StatusTexts::Lendo)
        return StopPoint::Step::Reading;
    if (status == StatusTexts::Gravando)
        return StopPoint::Step::Writing;
    if (status == StatusTexts::Salvando)
        return StopPoint::Step::Saving;
    return StopPoint::Step::Identifying;
}

}

// A throw from here means the destructor never runs; the members already built are still
// destroyed.
DeviceRun::DeviceRun(const std::string& portName, CliEnvironment& env)
    : env_(env)
    , port_(portName)
    , link_(&port_)
    , protocolo_(link_)
    , progress_(env)
{
    try {
        link_.Abrir();
    } catch (const SerialPortError& e) {
        progress_.Say(portName + ": " + e.what());
        progress_.Say(portName + ": " + PortHint(e));
        throw RunEnded(ExitStatus::Failure);
    }
}

// Runs on a normal return and while RunEnded unwinds, so the drawn line is gone before the caller
// prints anything more.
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
    // Reached only when Run returned, so a failed, refused or stopped write leaves saved_ as it
    // was.
    saved_ = true;
    progress_.Say("Configurações salvas no equipamento.");
}

void DeviceRun::Restart()
{
    // The last look at a stop request: once the restart is asked for, its answer decides the
    // ending.
    StopHere(StopPoint::Step::Restarting);
    bool confirmed = false;
    try {
        confirmed = protocolo_.Reiniciar();
    } catch (const SerialPortError& e) {
        // The port itself failed: a failure like any other, not a device
        // that kept silent.
        progress_.Say(std::string(saved_ ? "As configurações foram salvas, mas a" : "A")
                      + " porta falhou durante o pedido de reinício.");
        progress_.Say(e.what());
        throw RunEnded(ExitStatus::Failure);
    }
    if (confirmed) {
        progress_.Say("Equipamento reiniciado.");
        return;
    }
    progress_.Say(std::string(saved_ ? "As configurações foram salvas, mas o" : "O")
                  + " equipamento não confirmou o reinício; ele pode já estar reiniciando.");
    throw RunEnded(ExitStatus::RestartUnconfirmed);
}

void DeviceRun::StopHere(StopPoint::Step step)
{
    if (env_.stopRequested())
        Interrupted(PointAt(step));
}

void DeviceRun::Run(const Check& check, const std::function<TransferOutcome(Transfer&)>& steps)
{
    // A refusal left from an earlier run would make the callback turn down the device even with an
    // empty check.
    refusal_.reset();
    progress_.SetAcceptCheck([&](const DeviceIdentity& identity) {
        if (check)
            refusal_ = check(identity);
        return !refusal_;
    });
    Transfer transfer(protocolo_, progress_);
    const TransferOutcome outcome = steps(transfer);
    // The callback holds check by reference, and check may be the caller's temporary, so it is
    // dropped here.
    progress_.SetAcceptCheck({});
    // Kept before Conclude, which may throw and whose failure detail prints the model or layout
    // from it.
    identity_ = transfer.Identity();
    Conclude(outcome);
}

void DeviceRun::Conclude(TransferOutcome outcome)
{
    switch (outcome) {
    case TransferOutcome::Done:
        return;
    case TransferOutcome::Failed:
        TellFailureDetail();
        throw RunEnded(ExitStatus::Failure);
    // The accept callback answers false only when refusal_ is filled, which is what this
    // dereference relies on.
    case TransferOutcome::Refused:
        progress_.Say(refusal_->message);
        throw RunEnded(refusal_->status);
    case TransferOutcome::Stopped:
        Interrupted(Where());
    }
}

// What the device reported, where it tells the technician more than the
// step's text.
void DeviceRun::TellFailureDetail()
{
    const std::string& status = progress_.LastStatus();
    if (status == StatusTexts::Desconhecido)
        progress_.Say("Modelo informado pelo equipamento: \"" + Printable(identity_.Modelo) + "\"");
    else if (status == StatusTexts::VersaoNaoSuportada)
        progress_.Say("Versão do layout informada pelo equipamento: " + std::to_string(identity_.VersaoConfig));
}

void DeviceRun::Interrupted(StopPoint point)
{
    progress_.Say(point.Describe());
    throw RunEnded(ExitStatus::Interrupted);
}

// Where the transfer stopped, from its last report: it stops only before an
// exchange, after the status of the step that exchange belongs to.
StopPoint DeviceRun::Where() const
{
    // A status of Gravando with position 128 of 512 gives the step Writing, done 128 and total
    // 512; a status StepOf does not know counts as Identifying.
    StopPoint point = PointAt(StepOf(progress_.LastStatus()));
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
