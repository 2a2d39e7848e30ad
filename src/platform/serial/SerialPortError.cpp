/*
 * Builds the port errors: each factory pairs a message with a PortFault, so a caller can act on
 * the kind without parsing text. OpenFailed and Locked share one text and differ in how they get
 * the kind.
 */
#include "SerialPortError.h"

#include "text/SystemErrorText.h"

namespace {

std::string OpenFailureText(int systemError)
{
    return "Unable to open com port (Error: " + std::to_string(systemError) + ")";
}

}

SerialPortError::SerialPortError(const std::string& text, PortFault fault)
    : std::runtime_error(text)
    , fault_(std::move(fault))
{
}

SerialPortError SerialPortError::OpenFailed(int systemError)
{
    return { OpenFailureText(systemError), { OpenErrorKind(systemError), systemError, std::nullopt } };
}

SerialPortError SerialPortError::Locked(int systemError, std::optional<PortHolder> holder)
{
    // InUse is set directly, whatever kind OpenErrorKind would give for this number.
    return { OpenFailureText(systemError), { PortErrorKind::InUse, systemError, std::move(holder) } };
}

SerialPortError SerialPortError::TransferFailed(const std::string& operation, int systemError)
{
    // The operation must fit the sentence: "read from" gives "Unable to read from com port: " and
    // the system's text.
    return { "Unable to " + operation + " com port: " + SystemErrorText(systemError),
             { PortErrorKind::Failed, systemError, std::nullopt } };
}

SerialPortError SerialPortError::NotOpen(const std::string& operation)
{
    return { "Unable to " + operation + " com port: the port is not open",
             { PortErrorKind::NotOpen, 0, std::nullopt } };
}
