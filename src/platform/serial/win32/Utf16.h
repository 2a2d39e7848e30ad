#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the rest of the tool speaks UTF-8.
std::string Utf8FromUtf16(std::wstring_view text);
std::wstring Utf16FromUtf8(std::string_view text);
