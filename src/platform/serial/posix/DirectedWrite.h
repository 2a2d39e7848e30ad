#pragma once

#include "TransmitLine.h"
#include "platform/serial/DirectionMode.h"

#include <cstddef>
#include <cstdint>

// Writes the bytes and waits until they have left the port. With RTS
// switched here, RTS rises before the first byte and drops one character
// time after the last has left; a write that fails drops it at once. Gives
// the count written; raises the port's error.
std::size_t DirectedWrite(TransmitLine& line, DirectionMode mode, const std::uint8_t* data, std::size_t count);
