#pragma once

#include <cstdint>
#include <span>
#include <string>

// The CRC-32 of the bytes as zlib's crc32() computes it, as 8 lower-case
// hex digits: what a backup file keeps beside its block, so that a block
// altered by hand or damaged on the way is never written to a device.
std::string BlockCrc32Text(std::span<const std::uint8_t> bytes);
