/*
 * Builds a 300-byte block by laying down a counting pattern and encoding a fixed configuration
 * over it.
 */
#include "DefaultBlock.h"

namespace sim {

Configuracao TypicalConfiguration()
{
    Configuracao c;
    c.DeviceID = 1234;
    c.StationAddress = 5;
    c.MaxMaster = 127;
    c.Baudrate = 38400;
    c.BaudrateModbus = 19200;
    c.EnderecoModbus = 17;
    return c;
}

std::vector<std::uint8_t> DefaultBlock(std::uint8_t layoutVersion)
{
    std::vector<std::uint8_t> block(300);
    // The cast wraps at 256: byte 36 is 255, byte 37 is 262 - 256 = 6.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    TypicalConfiguration().Codificar(block, layoutVersion);
    return block;
}

}
