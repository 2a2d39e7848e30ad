/*
 * Parses hex text one digit at a time, holding the first digit of a pair until the second
 * completes the byte.
 */
#include "Hex.h"

#include <cctype>

namespace sim {

std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    // -1 means no digit is waiting; blanks don't reset it, so "4 1" gives 0x41.
    int high = -1;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // An odd digit count fails, while empty text gives an empty vector.
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

}
