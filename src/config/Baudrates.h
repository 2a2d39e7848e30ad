#pragma once

#include <cstdint>
#include <span>

// The line speeds offered for a device's ports, in the order of the
// configuration dialogs' drop-down lists: 9600, 19200, 38400 and 76800
// bit/s.

std::span<const std::uint32_t> VelocidadesOferecidas();
// The list index of a speed; -1 (no item selected) for any other value.
int IndiceDoBaudrate(std::uint32_t baudrate);
// The speed of a list index; 9600 for index 0 and for no selection.
std::uint32_t BaudrateDoIndice(int indice);
