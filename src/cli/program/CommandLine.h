#pragma once

#include "cli/invocation/Invocation.h"

#include <string>
#include <vector>

// Reads the arguments after the program's name. Options may stand before or
// after the command; "--" ends the options. Raises UsageError for an unknown
// command or option, a missing value, an option the command does not take
// or operands it does not expect; --help and --version need no command.
Invocation ParseCommandLine(const std::vector<std::string>& args);
