#pragma once

#include "platform/serial/SerialPortError.h"

#include <string>

// A serial port's errors in the tool's Portuguese, made from the error's
// kind and the system's number; the serial component's own texts stay
// those of the windows' error boxes ("Unable to open com port (Error: 2)").

// A port that did not open: "não foi possível abrir a porta (erro 2 do
// sistema)".
std::string PortOpenFailure(const PortFault& fault);
// What that means, in a few words for the user to act on: "a porta não
// existe", "sem permissão: entre no grupo dialout", "em uso pelo processo
// 1234 (minicom)"; the holder's program name made printable.
std::string PortHint(const PortFault& fault);
// A port that failed while the tool used it: "a porta falhou: erro de
// entrada e saída (...)", "a porta não está aberta".
std::string PortFailure(const PortFault& fault);
