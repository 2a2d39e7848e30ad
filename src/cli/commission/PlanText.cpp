/*
 * Turns raw plan bytes into UTF-8, dropping the byte order mark first so that it does not stay in
 * front of the first header name.
 */
#include "cli/commission/PlanText.h"

#include "text/Cp1252.h"
#include "text/Utf8.h"

#include <cstdint>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}

PlanText DecodePlanText(std::string_view bytes)
{
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    if (IsValidUtf8(bytes))
        return { std::string(bytes), false };
    return { DecodificarCp1252(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), true };
}
