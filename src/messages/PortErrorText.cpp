/*
 * Words one port fault in three ways: for a failed open, as advice, and for a failure during use.
 * The last two share the system's words, and PortFailure borrows PortHint's text for a closed
 * port.
 */
#include "messages/PortErrorText.h"

#include "messages/InUseBy.h"
#include "messages/SystemErrorWords.h"

namespace {

std::string Words(const PortFault& fault)
{
    // The number is read in the system category, so the lookup uses the running system's own
    // numbering.
    return SystemErrorWords(std::error_code(fault.systemError, std::system_category()));
}

}

std::string PortOpenFailure(const PortFault& fault)
{
    return "não foi possível abrir a porta (erro " + std::to_string(fault.systemError) + " do sistema)";
}

std::string PortHint(const PortFault& fault)
{
    switch (fault.kind) {
    case PortErrorKind::NotFound:
        return "a porta não existe";
    case PortErrorKind::NoPermission:
        return "sem permissão: entre no grupo dialout";
    case PortErrorKind::InUse:
        return fault.holder ? InUseBy(fault.holder->processId, fault.holder->program) : InUseBy(0, {});
    case PortErrorKind::NotOpen:
        return "a porta não está aberta";
    case PortErrorKind::Failed:
        break;
    }
    return Words(fault);
}

std::string PortFailure(const PortFault& fault)
{
    // Here the hint is the whole message, so it goes out without the prefix.
    if (fault.kind == PortErrorKind::NotOpen)
        return PortHint(fault);
    return "a porta falhou: " + Words(fault);
}
