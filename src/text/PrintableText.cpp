/*
 * Walks a text one UTF-8 sequence at a time and copies it, escaping what a terminal might act on.
 * Both public functions share that loop and differ only in whether a backslash is doubled.
 */
#include "text/PrintableText.h"

#include "text/Utf8.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& text, unsigned code)
{
    text += "\\x";
    text += Digits[code >> 4 & 0xF];
    text += Digits[code & 0xF];
}

// Unsigned, since where char is signed the bytes from 0x80 up would compare as less than 0x20.
unsigned char At(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

std::string Escaped(std::string_view text, bool backslashes)
{
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        const unsigned char lead = At(text, 0);
        // A malformed start costs one byte only, so decoding resumes at the next: C3 41 gives
        // \xC3, then A.
        if (length == 0 || (length == 1 && (lead < 0x20 || lead == 0x7F))) {
            AppendEscaped(printable, lead);
            text.remove_prefix(1);
            continue;
        }
        // U+0080-U+009F are C2 80 to C2 9F.
        if (length == 2 && lead == 0xC2 && At(text, 1) <= 0x9F)
            AppendEscaped(printable, At(text, 1));
        else if (lead == '\\' && backslashes)
            printable += "\\\\";
        else
            printable.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return printable;
}

}

std::string Printable(std::string_view text)
{
    return Escaped(text, true);
}

std::string PrintablePath(std::string_view path)
{
    return Escaped(path, false);
}
