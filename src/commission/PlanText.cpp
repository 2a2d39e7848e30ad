#include "commission/PlanText.h"

#include "text/Cp1252.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

#include <cstdint>

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";

PlanText Decoded(std::string_view bytes)
{
    if (bytes.starts_with(Utf8Mark))
        return { std::string(bytes.substr(Utf8Mark.size())), PlanEncoding::Utf8, std::nullopt };
    if (bytes.starts_with(Utf16LittleMark) || bytes.starts_with(Utf16BigMark))
        return { Utf8FromUtf16Bytes(bytes.substr(2), bytes.starts_with(Utf16BigMark)), PlanEncoding::Utf16,
                 std::nullopt };
    if (IsValidUtf8(bytes))
        return { std::string(bytes), PlanEncoding::Utf8, std::nullopt };
    return { DecodificarCp1252(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
             PlanEncoding::Windows1252, std::nullopt };
}

// "sep=;" on a line of its own, with or without the line end.
void TakeSeparatorLine(PlanText& text)
{
    const std::string_view utf8 = text.utf8;
    if (!utf8.starts_with("sep=") || utf8.size() < 5 || (utf8[4] != ';' && utf8[4] != ','))
        return;
    const std::string_view rest = utf8.substr(5);
    if (!rest.empty() && !rest.starts_with("\n") && !rest.starts_with("\r\n"))
        return;
    text.separator = utf8[4];
    text.utf8.erase(0, rest.empty() ? 5 : 5 + rest.find('\n') + 1);
}

// No one types a tab into a spreadsheet's cell: one between the header's
// cells is the separator, unless the file is one that spreadsheets save
// with ';' or ',' and a person typed a tab as a blank.
void TakeTabSeparator(PlanText& text)
{
    bool tab = false;
    bool other = false;
    bool quoted = false;
    for (const char c : text.utf8) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n')
            break;
        else if (c == '\t')
            tab = true;
        else if (c == ';' || c == ',')
            other = true;
    }
    if (tab && (text.encoding == PlanEncoding::Utf16 || !other))
        text.separator = '\t';
}

}

PlanText DecodePlanText(std::string_view bytes)
{
    PlanText text = Decoded(bytes);
    TakeSeparatorLine(text);
    if (!text.separator)
        TakeTabSeparator(text);
    return text;
}
