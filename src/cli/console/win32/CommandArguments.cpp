#include "cli/console/CommandArguments.h"

#include "text/win32/WideText.h"

#include <windows.h>

#include <shellapi.h>

// argv holds the arguments in the system's code page, which cannot hold
// every file name: they are taken from the wide command line instead.
std::vector<std::string> CommandArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i)
        args.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}
