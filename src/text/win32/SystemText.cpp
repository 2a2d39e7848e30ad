#include "text/SystemText.h"
#include "text/win32/WideText.h"

#include <iterator>
#include <string_view>
#include <windows.h>

std::string SystemErrorText(int systemError)
{
    // In the user's language, which is why the text is converted rather than
    // taken as bytes.
    wchar_t text[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(systemError), 0, text, static_cast<DWORD>(std::size(text)),
                                        nullptr);
    std::wstring_view message(text, length);
    // The system's texts end with a line break.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.remove_suffix(1);
    if (message.empty())
        return "Unknown error " + std::to_string(systemError);
    return Utf8FromWide(message);
}

std::string LocalTimeText(std::time_t moment, const char* format)
{
    std::tm local {};
    localtime_s(&local, &moment);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}
