#include "Transfer.h"

#include "StatusTexts.h"
#include "TransferProgress.h"
#include "config/Modelos.h"
#include "protocol/Protocolo.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {

using namespace StatusTexts;

bool ModeloConhecido(const std::string& modelo)
{
    return modelo == Modelos::KV38T_B || modelo == Modelos::KV38T_M;
}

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

Transfer::Transfer(ZqProtocolo& protocolo, TransferProgress& progress)
    : protocolo_(protocolo)
    , progress_(progress)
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
    // A port that fails (an adapter unplugged) or a failed allocation ends
    // the run like a failed exchange of the step in progress, so that every
    // run ends in a failure or done.
    try {
        return steps();
    } catch (const std::exception& e) {
        return Fail(stepFailure_, e.what());
    } catch (...) {
        return Fail(stepFailure_);
    }
}

std::optional<TransferOutcome> Transfer::CheckDevice()
{
    BeginStep(ErroIdentificando);
    progress_.Status(std::string(Identificando));
    if (progress_.StopRequested())
        return TransferOutcome::Stopped;
    if (!protocolo_.Identificar(identity_.Modelo, identity_.Versao, identity_.VersaoConfig, identity_.Tamanho))
        return Fail(ErroIdentificando);
    if (!ModeloConhecido(identity_.Modelo))
        return Fail(Desconhecido);
    if (identity_.VersaoConfig >= 2)
        return Fail(VersaoNaoSuportada);
    if (!progress_.Accept(identity_))
        return TransferOutcome::Refused;
    return std::nullopt;
}

TransferOutcome Transfer::ReadAll(std::vector<std::uint8_t>& bloco)
{
    BeginStep(ErroLendo);
    const std::uint32_t tamanho = identity_.Tamanho;
    // The progress counts in int.
    if (tamanho > INT_MAX)
        return Fail(ErroLendo);
    // The size is only the device's claim: the block grows with what
    // arrives, so that a claim alone takes no memory and no time.
    bloco.clear();
    Begin(Lendo, tamanho);
    std::uint32_t lidos = 0;
    while (lidos < tamanho) {
        if (progress_.StopRequested())
            return TransferOutcome::Stopped;
        const std::size_t espaco = std::min<std::size_t>(ZqProtocolo::TamanhoMaximoLeitura, tamanho - lidos);
        GrowBlock(bloco, lidos + espaco, tamanho);
        std::size_t n = 0;
        // A reply without data would repeat the same request for ever.
        if (!protocolo_.LerBloco(lidos, bloco.data() + lidos, espaco, n) || n == 0)
            return Fail(ErroLendo);
        lidos += static_cast<std::uint32_t>(n);
        progress_.Position(static_cast<int>(lidos));
    }
    return Finish();
}

TransferOutcome Transfer::WriteAll(std::span<const std::uint8_t> bloco)
{
    BeginStep(ErroGravando);
    const std::uint32_t tamanho = identity_.Tamanho;
    // A device that now reports another size gets nothing: writing would
    // either leave part of its block unwritten or send bytes from beyond the
    // block that was read.
    if (tamanho != bloco.size())
        return Fail(ErroGravando);
    Begin(Gravando, tamanho);
    std::uint32_t gravados = 0;
    while (gravados < tamanho) {
        if (progress_.StopRequested())
            return TransferOutcome::Stopped;
        const std::uint32_t n = std::min<std::uint32_t>(ZqProtocolo::TamanhoMaximoEscrita, tamanho - gravados);
        if (!protocolo_.GravarBloco(gravados, bloco.data() + gravados, n))
            return Fail(ErroGravando);
        gravados += n;
        progress_.Position(static_cast<int>(gravados));
    }
    return TransferOutcome::Done;
}

TransferOutcome Transfer::Save()
{
    BeginStep(ErroSalvando);
    progress_.Status(std::string(Salvando));
    if (progress_.StopRequested())
        return TransferOutcome::Stopped;
    if (!protocolo_.Salvar())
        return Fail(ErroSalvando);
    return Finish();
}

void Transfer::Begin(std::string_view status, std::uint32_t maximum)
{
    progress_.Status(std::string(status));
    progress_.Maximum(static_cast<int>(maximum));
    progress_.Position(0);
}

TransferOutcome Transfer::Fail(std::string_view text, const std::string& cause)
{
    progress_.Status(std::string(text));
    progress_.Failed(cause);
    return TransferOutcome::Failed;
}

TransferOutcome Transfer::Finish()
{
    progress_.Done();
    return TransferOutcome::Done;
}
