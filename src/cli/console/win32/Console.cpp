/*
 * Both answers come from standard error, whatever standard output is.
 */
#include "cli/console/Console.h"

#include <windows.h>

#include <io.h>
#include <stdio.h>

namespace Console {

bool ErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int Columns()
{
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    // Both edges are inside the window: 0 to 119 makes 120 columns.
    return 80;
}

}
