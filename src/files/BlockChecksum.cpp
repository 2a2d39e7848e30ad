#include "files/BlockChecksum.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

std::string BlockCrc32Text(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0, Z_NULL, 0);
    // crc32() takes at most a uInt's worth of bytes at a time.
    constexpr std::size_t Most = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += Most) {
        const std::size_t n = std::min(Most, bytes.size() - at);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFu));
    return text;
}
