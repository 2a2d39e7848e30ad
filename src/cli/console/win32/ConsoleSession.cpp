/*
 * Saves the console's output code page in the initializer, before the body replaces it, for the
 * destructor to put back.
 */
#include "cli/console/ConsoleSession.h"

#include <windows.h>

ConsoleSession::ConsoleSession()
    : codePage_(GetConsoleOutputCP())
{
    SetConsoleOutputCP(CP_UTF8);
}

ConsoleSession::~ConsoleSession()
{
    if (codePage_ != 0)
        SetConsoleOutputCP(codePage_);
}
