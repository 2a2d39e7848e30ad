#pragma once

#include <cstdint>
#include <string>

// What a device reports on identification; texts in UTF-8.
struct DeviceIdentity {
    std::string Modelo;
    std::string Versao;
    std::uint8_t VersaoConfig = 0;
    std::uint32_t Tamanho = 0;
};
