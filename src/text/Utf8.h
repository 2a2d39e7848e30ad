#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence text starts with; 0 when it
// starts with none (a stray continuation byte, an overlong form, a
// surrogate, a code beyond U+10FFFF, a sequence cut short) or is empty.
std::size_t Utf8SequenceLength(std::string_view text);

// Every byte of text is part of a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view text);
