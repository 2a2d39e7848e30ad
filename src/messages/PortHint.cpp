#include "messages/PortHint.h"

#include "text/PrintableText.h"
#include "text/SystemErrorText.h"

namespace {

std::string InUse(const PortFault& fault)
{
    if (!fault.holder)
        return "em uso por outro programa";
    const PortHolder& holder = *fault.holder;
    std::string hint = "em uso pelo processo " + std::to_string(holder.processId);
    if (!holder.program.empty())
        hint += " (" + Printable(holder.program) + ")";
    return hint;
}

}

std::string PortHint(const PortFault& fault)
{
    switch (fault.kind) {
    case PortErrorKind::NotFound:
        return "a porta não existe";
    case PortErrorKind::NoPermission:
        return "sem permissão: entre no grupo dialout";
    case PortErrorKind::InUse:
        return InUse(fault);
    case PortErrorKind::NotOpen:
        return "a porta não está aberta";
    case PortErrorKind::Failed:
        break;
    }
    return "erro do sistema: " + SystemErrorText(fault.systemError);
}
