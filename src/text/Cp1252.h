#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes 8-bit Windows-1252 text, the code page the device's texts use,
// into UTF-8.
std::string DecodificarCp1252(const std::uint8_t* texto, std::size_t tamanho);
