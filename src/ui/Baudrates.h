#pragma once

#include <cstdint>

// The line speeds the configuration dialogs offer, in the order of their
// drop-down lists: 9600, 19200, 38400 and 76800 bit/s.

// The list index of a speed; -1 (no item selected) for any other value.
int IndiceDoBaudrate(std::uint32_t baudrate);
// The speed of a list index; 9600 for index 0 and for no selection.
std::uint32_t BaudrateDoIndice(int indice);
