/*
 * Copies the arguments after the program's name byte for byte; argc must be at least 1.
 */
#include "cli/console/CommandArguments.h"

std::vector<std::string> CommandArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
