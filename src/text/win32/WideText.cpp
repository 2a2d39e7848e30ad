/*
 * Converts between UTF-8 and UTF-16 with two API calls each way: one without a buffer to learn the
 * length, one to fill a string of that length. The API counts in int, so a longer text gives
 * nothing one way and throws the other.
 */
#include "text/win32/WideText.h"

#include <climits>
#include <stdexcept>
#include <windows.h>

std::optional<std::wstring> WideFromUtf8(std::string_view text)
{
    // The API fails on a length of 0, which would make empty text look invalid.
    if (text.empty())
        return std::wstring();
    if (text.size() > INT_MAX)
        return std::nullopt;
    const int bytes = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    if (text.size() > INT_MAX)
        throw std::length_error("text too long to convert to UTF-8");
    const int units = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), units, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
