#include "Transfer.h"

#include "TransferProgress.h"
#include "config/Configuracoes.h"
#include "config/Modelos.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/Protocolo.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// Makes the block size bytes long, zero-filled where nothing has arrived.
// Its room doubles as it must, so that a long block is copied only a few
// times, but never beyond the reported size, which a complete read fills
// exactly.
void GrowBlock(std::vector<std::uint8_t>& bloco, std::size_t size, std::size_t tamanho)
{
    if (size > bloco.capacity())
        bloco.reserve(std::min(tamanho, std::max(size, 2 * bloco.capacity())));
    bloco.resize(size);
}

}

Transfer::Transfer(ZqProtocolo& protocolo, TransferProgress& progress, TransferChecks checks)
    : protocolo_(protocolo)
    , progress_(progress)
    , checks_(std::move(checks))
{
}

TransferOutcome Transfer::Identify()
{
    return Run([this] {
        if (const auto ended = CheckDevice())
            return *ended;
        return Finish();
    });
}

TransferOutcome Transfer::Read(std::vector<std::uint8_t>& bloco)
{
    return Run([this, &bloco] {
        if (const auto ended = CheckDevice())
            return *ended;
        return ReadAll(bloco);
    });
}

TransferOutcome Transfer::Write(std::span<const std::uint8_t> bloco)
{
    return Run([this, bloco] {
        if (const auto ended = CheckDevice())
            return *ended;
        if (const TransferOutcome written = WriteAll(bloco); written != TransferOutcome::Done)
            return written;
        return Save();
    });
}

TransferOutcome Transfer::Run(const std::function<TransferOutcome()>& steps)
{
    failure_.reset();
    // A port that fails (an adapter unplugged) or a failed allocation ends
    // the run like a failed exchange of the step in progress, so that every
    // run ends in a failure or done.
    try {
        return steps();
    } catch (const SerialPortError& e) {
        return PortFailed(e);
    } catch (const std::exception& e) {
        return Fail(FailureKind::Raised, e.what());
    } catch (...) {
        return Fail(FailureKind::Raised);
    }
}

std::optional<TransferOutcome> Transfer::CheckDevice()
{
    BeginStep(TransferStep::Identifying);
    if (StopRequested())
        return TransferOutcome::Stopped;
    if (!protocolo_.Identificar(identity_.Modelo, identity_.Versao, identity_.VersaoConfig, identity_.Tamanho))
        return ExchangeFailed();
    if (!Modelos::Conhecido(identity_.Modelo))
        return Fail(FailureKind::UnknownModel);
    if (identity_.VersaoConfig >= LayoutCount)
        return Fail(FailureKind::UnsupportedLayout);
    if (checks_.accept && !checks_.accept(identity_))
        return TransferOutcome::Refused;
    return std::nullopt;
}

TransferOutcome Transfer::ReadAll(std::vector<std::uint8_t>& bloco)
{
    const std::uint32_t tamanho = identity_.Tamanho;
    // The progress counts in int.
    if (tamanho > INT_MAX) {
        step_ = TransferStep::Reading;
        return Fail(FailureKind::SizeTooLarge);
    }
    // The size is only the device's claim: the block grows with what
    // arrives, so that a claim alone takes no memory and no time.
    bloco.clear();
    BeginCount(TransferStep::Reading, tamanho);
    std::uint32_t lidos = 0;
    while (lidos < tamanho) {
        if (StopRequested())
            return TransferOutcome::Stopped;
        const std::size_t espaco = std::min<std::size_t>(ZqProtocolo::TamanhoMaximoLeitura, tamanho - lidos);
        GrowBlock(bloco, lidos + espaco, tamanho);
        address_ = lidos;
        std::size_t n = 0;
        if (!protocolo_.LerBloco(lidos, bloco.data() + lidos, espaco, n))
            return ExchangeFailed();
        lidos += static_cast<std::uint32_t>(n);
        progress_.Position(static_cast<int>(lidos));
    }
    return Finish();
}

TransferOutcome Transfer::WriteAll(std::span<const std::uint8_t> bloco)
{
    const std::uint32_t tamanho = identity_.Tamanho;
    // A device that now reports another size gets nothing: writing would
    // either leave part of its block unwritten or send bytes from beyond the
    // block that was read.
    if (tamanho != bloco.size()) {
        step_ = TransferStep::Writing;
        return Fail(FailureKind::SizeChanged);
    }
    BeginCount(TransferStep::Writing, tamanho);
    std::uint32_t gravados = 0;
    while (gravados < tamanho) {
        if (StopRequested())
            return TransferOutcome::Stopped;
        const std::uint32_t n = std::min<std::uint32_t>(ZqProtocolo::TamanhoMaximoEscrita, tamanho - gravados);
        address_ = gravados;
        if (!protocolo_.GravarBloco(gravados, bloco.data() + gravados, n))
            return ExchangeFailed();
        gravados += n;
        progress_.Position(static_cast<int>(gravados));
    }
    return TransferOutcome::Done;
}

TransferOutcome Transfer::Save()
{
    BeginStep(TransferStep::Saving);
    if (StopRequested())
        return TransferOutcome::Stopped;
    if (!protocolo_.Salvar())
        return ExchangeFailed();
    return Finish();
}

void Transfer::BeginStep(TransferStep step)
{
    step_ = step;
    address_.reset();
    progress_.Step(step);
}

void Transfer::BeginCount(TransferStep step, std::uint32_t maximum)
{
    BeginStep(step);
    progress_.Maximum(static_cast<int>(maximum));
    progress_.Position(0);
}

bool Transfer::StopRequested() const
{
    return checks_.stopRequested && checks_.stopRequested();
}

TransferOutcome Transfer::Fail(FailureKind kind, std::string cause, std::optional<PortFault> port)
{
    TransferFailure failure { step_, kind, std::nullopt, std::move(cause), std::move(port), address_, identity_ };
    if (kind == FailureKind::ExchangeFailed)
        failure.exchange = protocolo_.LastFailure();
    failure_ = failure;
    progress_.Failed(*failure_);
    return TransferOutcome::Failed;
}

TransferOutcome Transfer::PortFailed(const SerialPortError& error)
{
    return Fail(FailureKind::PortFailed, error.what(), error.Fault());
}

TransferOutcome Transfer::ExchangeFailed()
{
    return Fail(FailureKind::ExchangeFailed);
}

TransferOutcome Transfer::Finish()
{
    progress_.Done();
    return TransferOutcome::Done;
}
