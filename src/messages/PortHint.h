#pragma once

#include "platform/serial/PortFault.h"

#include <string>

// What the user can do about a port that did not open, in a few words of
// Portuguese for the line after the serial layer's own text: "a porta não
// existe", "em uso pelo processo 1234 (minicom)". The holder's program name
// is made printable.
std::string PortHint(const PortFault& fault);
