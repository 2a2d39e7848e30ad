#include "platform/serial/SerialPortNames.h"

#include "text/win32/WideText.h"

#include <windows.h>

namespace {

// Longer than any port name; a longer value is no port name.
constexpr DWORD NameRoom = 256;

// The port names of the registry key's values.
std::vector<std::string> RegistryPortNames(HKEY key)
{
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[NameRoom];
        DWORD valueNameLength = NameRoom;
        wchar_t data[NameRoom];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        std::wstring name(data, dataBytes / sizeof(wchar_t));
        name.erase(name.find_last_not_of(L'\0') + 1);
        if (!name.empty())
            names.push_back(Utf8FromWide(name));
    }
    return names;
}

}

std::vector<std::string> SerialPortNames(const SerialPortSearch&)
{
    HKEY key = nullptr;
    // The first serial driver to start makes the key: without it there is no port.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::vector<std::string> names = RegistryPortNames(key);
    RegCloseKey(key);
    return InPortNameOrder(std::move(names));
}
