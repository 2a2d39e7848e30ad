#include "SerialPortError.h"

#include "SystemErrorText.h"

SerialPortError SerialPortError::OpenFailed(int systemError)
{
    return SerialPortError("Unable to open com port (Error: " + std::to_string(systemError) + ")");
}

SerialPortError SerialPortError::TransferFailed(const std::string& operation, int systemError)
{
    return SerialPortError("Unable to " + operation + " com port: " + SystemErrorText(systemError));
}
