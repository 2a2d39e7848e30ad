/*
 * Keeps a set of fields as one bit each in a byte, so that sets can be built, queried and compared
 * at compile time.
 */
#pragma once

#include "Campo.h"

#include <cstdint>
#include <initializer_list>

// A set of the record's fields, such as those a block holds.
class Campos {
public:
    constexpr Campos() = default;
    constexpr Campos(std::initializer_list<Campo> campos)
    {
        for (const Campo campo : campos)
            Incluir(campo);
    }

    constexpr void Incluir(Campo campo) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(campo)); }
    constexpr bool Contem(Campo campo) const { return (bits_ & Bit(campo)) != 0; }

    friend constexpr bool operator==(Campos, Campos) = default;

private:
    static constexpr std::uint8_t Bit(Campo campo)
    {
        // MaxMaster, third in Campo, has the value 2 and gives 1 << 2 = 4.
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(campo));
    }

    // Room for eight fields.
    std::uint8_t bits_ = 0;
};
