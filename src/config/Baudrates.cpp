/*
 * Converts between line speeds and list positions through one table, whose order is the index.
 */
#include "Baudrates.h"

#include <iterator>

namespace {

// The first entry is also the answer for -1 and for indexes past the end.
constexpr std::uint32_t Velocidades[] = { 9600, 19200, 38400, 76800 };

}

std::span<const std::uint32_t> VelocidadesOferecidas()
{
    return Velocidades;
}

int IndiceDoBaudrate(std::uint32_t baudrate)
{
    for (int i = 0; i < static_cast<int>(std::size(Velocidades)); ++i)
        if (Velocidades[i] == baudrate)
            return i;
    return -1;
}

std::uint32_t BaudrateDoIndice(int indice)
{
    if (indice > 0 && indice < static_cast<int>(std::size(Velocidades)))
        return Velocidades[indice];
    return Velocidades[0];
}
