#pragma once

#include "Campo.h"
#include "Campos.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The parameters this tool edits, decoded from the device's configuration
// block and patched back at the same places; every other byte of the block
// travels unchanged. Two block layouts exist (versions 0 and 1).
struct Configuracao {
    std::uint32_t DeviceID = 4194303;
    std::uint8_t StationAddress = 127;
    std::uint8_t MaxMaster = 127;
    std::uint32_t Baudrate = 76800;
    std::uint32_t BaudrateModbus = 9600;
    std::uint8_t EnderecoModbus = 254;

    // Fills every field for layout 0 or 1, the defaults for any other
    // version. A field that lies beyond the end of a short block keeps its
    // default.
    void Decodificar(std::span<const std::uint8_t> bloco, std::uint8_t VersaoConfig);
    // Stores every field for layout 0 or 1; nothing for any other version,
    // nor for a field beyond the end of the block.
    void Codificar(std::span<std::uint8_t> bloco, std::uint8_t VersaoConfig) const;

    // One field's value, and a new one for it: an 8-bit field keeps the
    // low byte.
    std::uint32_t Valor(Campo campo) const;
    void Mudar(Campo campo, std::uint32_t valor);
};

// The block layouts the tool reads and writes: versions 0 up to, not
// including, this one.
inline constexpr std::uint8_t LayoutCount = 2;

// The fields that a block of the given size holds whole in the layout: those
// that Decodificar reads from it and Codificar stores into it. None for a
// version other than 0 or 1.
Campos CamposNoBloco(std::size_t tamanho, std::uint8_t VersaoConfig);
