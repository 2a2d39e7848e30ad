/*
 * Turns a port error into a short reason for people, chosen by its kind; a port in use also names
 * the process holding it when that is known.
 */
#include "cli/device/PortHint.h"

#include "cli/output/PrintableText.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/SystemErrorText.h"

namespace {

std::string InUse(const SerialPortError& error)
{
    if (!error.Holder())
        return "em uso por outro programa";
    const PortHolder& holder = *error.Holder();
    std::string hint = "em uso pelo processo " + std::to_string(holder.processId);
    // The process number is told even where its program's name is not known.
    if (!holder.program.empty())
        hint += " (" + Printable(holder.program) + ")";
    return hint;
}

}

std::string PortHint(const SerialPortError& error)
{
    switch (error.Kind()) {
    case PortErrorKind::NotFound:
        return "a porta não existe";
    case PortErrorKind::NoPermission:
        return "sem permissão: entre no grupo dialout";
    case PortErrorKind::InUse:
        return InUse(error);
    case PortErrorKind::NotOpen:
        return "a porta não está aberta";
    // Leaves the switch for the system's own error text below, as none of the fixed wordings fits.
    case PortErrorKind::Failed:
        break;
    }
    return "erro do sistema: " + SystemErrorText(error.SystemError());
}
