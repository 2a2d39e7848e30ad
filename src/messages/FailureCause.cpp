/*
 * Puts a transfer failure into Portuguese for three uses that share the same wording. Cause picks
 * the text by the failure's kind, and exchange failures go on to ExchangeCause, which joins the
 * fault with the request it answers. FailureCause keeps the device's text as received, CauseLine
 * makes it printable and may add a label, and StatusDetail speaks only for three kinds.
 */
#include "messages/FailureCause.h"

#include "config/Configuracoes.h"
#include "messages/PortErrorText.h"
#include "protocol/WireFormat.h"
#include "text/PrintableText.h"

#include <climits>

namespace {

std::string AddressOf(const ExchangeFailure& failure)
{
    return failure.address ? std::to_string(*failure.address) : "?";
}

// The request a reply answers, as the cause names it.
std::string RequestOf(const ExchangeFailure& failure)
{
    const std::string address = AddressOf(failure);
    switch (failure.command) {
    case 'I':
        return "ao pedido de identificação";
    case 'R':
        return "à leitura do endereço " + address;
    case 'W':
        return "à gravação do endereço " + address;
    case 'S':
        return "ao pedido de salvar";
    // Any letter other than the four above is worded as the restart request.
    default:
        return "ao pedido de reinício";
    }
}

// The address a read reply echoed, from its bytes.
std::string EchoedAddress(const ExchangeFailure& failure)
{
    // The echoed address starts at offset 2; a reply under six bytes is too short to read it from,
    // so a question mark stands in.
    if (failure.received.size() < 6)
        return "?";
    return std::to_string(WireFormat::BigEndianAt(failure.received.data() + 2));
}

std::string ExchangeCause(const ExchangeFailure& failure)
{
    const std::string request = RequestOf(failure);
    switch (failure.fault) {
    case ExchangeFault::NoReply:
        return "nenhuma resposta em 500 ms " + request;
    case ExchangeFault::BadCrc:
        return "CRC inválido na resposta " + request;
    case ExchangeFault::BadLength:
        return "comprimento inválido na resposta " + request;
    case ExchangeFault::WrongLetter:
        return "letra errada na resposta " + request;
    case ExchangeFault::WrongAddress:
        return "outro endereço (" + EchoedAddress(failure) + ") na resposta " + request;
    case ExchangeFault::NoData:
        return "resposta sem dados " + request;
    case ExchangeFault::Overrun:
        // For a write the overrun lies in the request, not in a reply, so the sentence names the
        // address and leaves the reply out.
        if (failure.command == 'W')
            return "mais de 128 bytes no pedido de gravação do endereço " + AddressOf(failure);
        return "dados além do fim do bloco na resposta " + request;
    }
    return {};
}

// "esta versão da ferramenta grava só os layouts 0 e 1".
std::string LayoutsWritten()
{
    std::string layouts;
    // The last layout is joined with "e", the earlier ones with commas: a count of 2 gives "0 e
    // 1", a count of 3 gives "0, 1 e 2".
    for (int layout = 0; layout < LayoutCount; ++layout)
        layouts += (layout == 0 ? "" : layout + 1 == LayoutCount ? " e " : ", ") + std::to_string(layout);
    return "esta versão da ferramenta grava só os layouts " + layouts;
}

// The port's error in the tool's words where the port raised it, else the
// error's own text.
std::string PortCause(const TransferFailure& failure)
{
    return failure.port ? PortFailure(*failure.port) : failure.cause;
}

std::string AsItIs(std::string_view text)
{
    return std::string(text);
}

// The caller's deviceText decides how the model, which is text sent by the device, is shown.
std::string Cause(const TransferFailure& failure, std::string (*deviceText)(std::string_view))
{
    const DeviceIdentity& identity = failure.identified;
    switch (failure.kind) {
    case FailureKind::ExchangeFailed:
        // Without exchange details the cause is empty, and CauseLine then adds no label to it.
        return failure.exchange ? ExchangeCause(*failure.exchange) : std::string();
    case FailureKind::UnknownModel:
        return "Modelo informado pelo equipamento: \"" + deviceText(identity.Modelo) + "\"";
    case FailureKind::UnsupportedLayout:
        return "Versão do layout informada pelo equipamento: " + std::to_string(identity.VersaoConfig) + " ("
            + LayoutsWritten() + ")";
    case FailureKind::SizeChanged:
        return "o equipamento informa agora um bloco de " + std::to_string(identity.Tamanho)
            + " bytes, de outro tamanho que o bloco a gravar";
    case FailureKind::SizeTooLarge:
        return "o equipamento informa um bloco de " + std::to_string(identity.Tamanho)
            + " bytes; o maior que a ferramenta lê tem " + std::to_string(INT_MAX);
    case FailureKind::PortFailed:
        return PortCause(failure);
    case FailureKind::Raised:
        return failure.cause;
    }
    return {};
}

}

std::string FailureCause(const TransferFailure& failure)
{
    return Cause(failure, AsItIs);
}

std::string CauseLine(const TransferFailure& failure)
{
    const std::string cause = Cause(failure, Printable);
    switch (failure.kind) {
    case FailureKind::ExchangeFailed:
    case FailureKind::SizeChanged:
    case FailureKind::SizeTooLarge:
    case FailureKind::PortFailed:
        // Only these four kinds get the label. The unknown model and unsupported layout texts
        // already open with their own, and a raised error keeps its own words.
        return cause.empty() ? cause : "Causa: " + cause;
    default:
        return cause;
    }
}

std::string StatusDetail(const TransferFailure& failure)
{
    switch (failure.kind) {
    case FailureKind::UnsupportedLayout:
        return LayoutsWritten();
    case FailureKind::PortFailed:
        return PortCause(failure);
    case FailureKind::Raised:
        return failure.cause;
    // The other kinds give an empty text, so a caller can tell there is no detail to show.
    default:
        return {};
    }
}
