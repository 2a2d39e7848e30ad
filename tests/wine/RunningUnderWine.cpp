/*
 * Looks up an ntdll export without loading the module or taking a reference.
 */
#include "RunningUnderWine.h"

#include <windows.h>

bool RunningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
