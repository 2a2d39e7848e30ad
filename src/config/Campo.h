#pragma once

#include <cstddef>
#include <cstdint>

// The fields of the parameters' record, Configuracao, in its order.
enum class Campo : std::uint8_t { DeviceID, StationAddress, MaxMaster, Baudrate, BaudrateModbus, EnderecoModbus };

inline constexpr std::size_t NumeroDeCampos = 6;
