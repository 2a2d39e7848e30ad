#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence text starts with; 0 when it
// starts with none (a stray continuation byte, an overlong form, a
// surrogate, a code beyond U+10FFFF, a sequence cut short) or is empty.
std::size_t Utf8SequenceLength(std::string_view text);

// Every byte of text is part of a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

// Adds the code point, U+10FFFF at the most, in one to four UTF-8 bytes.
void AppendUtf8(std::string& text, char32_t code);

// Characters as a terminal counts them: UTF-8 sequences count one.
std::size_t DisplayWidth(std::string_view text);
// The text's first width characters, as a terminal counts them.
std::string CutToWidth(std::string_view text, std::size_t width);
