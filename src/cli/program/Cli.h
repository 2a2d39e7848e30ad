#pragma once

#include "cli/invocation/CliEnvironment.h"

#include <string>
#include <vector>

// One run of kv38t with the arguments after the program's name; returns the
// exit status.
int RunCli(const std::vector<std::string>& args, CliEnvironment& env);
