#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between the UTF-8 of the rest of the program and the UTF-16
// of the Windows API.

// Nothing when text is not valid UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
