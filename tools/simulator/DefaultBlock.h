#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// A plausible 300-byte configuration block for layout 0 or 1: DeviceID 1234,
// station address 5, max master 127, 38400 bit/s, Modbus 19200 bit/s at
// address 17, and a recognisable pattern in every other byte.
std::vector<std::uint8_t> DefaultBlock(std::uint8_t layoutVersion);

}
