/*
 * Maps a port fault's kind to a short phrase, and falls back to the system's text after a prefix
 * where the kind alone explains nothing.
 */
#include "messages/PortHint.h"

#include "messages/InUseBy.h"
#include "text/SystemErrorText.h"

std::string PortHint(const PortFault& fault)
{
    switch (fault.kind) {
    case PortErrorKind::NotFound:
        return "a porta não existe";
    case PortErrorKind::NoPermission:
        return "sem permissão: entre no grupo dialout";
    case PortErrorKind::InUse:
        // An unknown holder is passed as process 0, which gives the general phrase.
        return fault.holder ? InUseBy(fault.holder->processId, fault.holder->program) : InUseBy(0, {});
    case PortErrorKind::NotOpen:
        return "a porta não está aberta";
    case PortErrorKind::Failed:
        break;
    }
    return "erro do sistema: " + SystemErrorText(fault.systemError);
}
