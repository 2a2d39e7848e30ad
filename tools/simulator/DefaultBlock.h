#pragma once

#include "config/Configuracoes.h"

#include <cstdint>
#include <vector>

namespace sim {

// The parameters of a device as it might come from the field: DeviceID 1234,
// station address 5, max master 127, 38400 bit/s, Modbus 19200 bit/s at
// address 17.
Configuracao TypicalConfiguration();

// A plausible 300-byte configuration block for layout 0 or 1: the typical
// configuration, and a recognisable pattern in every other byte.
std::vector<std::uint8_t> DefaultBlock(std::uint8_t layoutVersion);

}
