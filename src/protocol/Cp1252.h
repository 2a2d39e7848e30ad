#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Decodes 8-bit Windows-1252 text, the code page the device's texts use.
QString DecodificarCp1252(const std::uint8_t* texto, std::size_t tamanho);
