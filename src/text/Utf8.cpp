/*
 * Checks, writes, counts and cuts UTF-8. Utf8SequenceLength holds the rules of well-formed text,
 * and IsValidUtf8 steps through a text by its results. The width functions do not validate: they
 * count the bytes that are not continuation bytes.
 */
#include "text/Utf8.h"

#include <algorithm>

namespace {

unsigned char At(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// Continuation bytes of a UTF-8 sequence are 10xxxxxx.
bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}

std::size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const unsigned char lead = At(text, 0);
    // The second byte's range narrows where the lead alone would allow an
    // overlong form, a surrogate or a code beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of codes below 0x80, so they end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 to E0 9F would be overlong, and ED A0 to ED BF would be surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 80 to F0 8F would be overlong, and F4 90 would begin U+110000.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, which keeps this read and those of the loop below within text.
    if (text.size() < length || At(text, 1) < low || At(text, 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (At(text, i) < 0x80 || At(text, i) > 0xBF)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// A surrogate is not caught here: it would come out as three bytes that Utf8SequenceLength
// rejects, so the caller must replace it first.
void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC becomes E2 82 AC.
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::size_t DisplayWidth(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::string CutToWidth(std::string_view text, std::size_t width)
{
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cuts before the first character too many, so the last one kept has all its bytes: "aéb"
        // at width 2 is cut at byte 3.
        if (StartsCharacter(text[i]) && counted++ == width)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}
