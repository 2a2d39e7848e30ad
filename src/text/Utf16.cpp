/*
 * Joins bytes into 16-bit units, pairs surrogates into one code point and appends each result as
 * UTF-8. What cannot be decoded is replaced rather than ending the conversion.
 */
#include "text/Utf16.h"

#include "text/Utf8.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool High(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool Low(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}

std::string Utf8FromUtf16Bytes(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // i + 3 is the last byte of the following unit, so that unit is read only when whole.
        if (High(unit) && i + 3 < bytes.size() && Low(unitAt(i + 2))) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(text, High(unit) || Low(unit) ? Replacement : unit);
        }
    }
    if (i < bytes.size())
        AppendUtf8(text, Replacement);
    return text;
}
