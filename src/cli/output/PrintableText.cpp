#include "cli/output/PrintableText.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& text, unsigned code)
{
    text += "\\x";
    text += Digits[code >> 4 & 0xF];
    text += Digits[code & 0xF];
}

unsigned char At(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 sequence text starts with; 0 when it
// starts with none (a stray continuation byte, an overlong form, a
// surrogate, a code beyond U+10FFFF, a sequence cut short).
std::size_t SequenceLength(std::string_view text)
{
    const unsigned char lead = At(text, 0);
    // The second byte's range narrows where the lead alone would allow an
    // overlong form, a surrogate or a code beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || At(text, 1) < low || At(text, 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (At(text, i) < 0x80 || At(text, i) > 0xBF)
            return 0;
    return length;
}

}

std::string Printable(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        const unsigned char lead = At(text, 0);
        if (length == 0 || (length == 1 && (lead < 0x20 || lead == 0x7F))) {
            AppendEscaped(printable, lead);
            text.remove_prefix(1);
            continue;
        }
        // U+0080-U+009F are C2 80 to C2 9F.
        if (length == 2 && lead == 0xC2 && At(text, 1) <= 0x9F)
            AppendEscaped(printable, At(text, 1));
        else if (lead == '\\')
            printable += "\\\\";
        else
            printable.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return printable;
}
